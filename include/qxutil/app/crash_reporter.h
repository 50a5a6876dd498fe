#pragma once

#include <string>

#include "qxutil/base/export.h"

/// Has CrashRpt.dll report the process's crashes for as long as this object lives. Make one early
/// at start-up.
///
/// The host supplies that DLL, beside its executable or beside this library. It is loaded when it
/// is first needed and stays loaded. Without it Init() fails and the rest does nothing.
class QX_API CrashReporter {
 public:
  CrashReporter() = default;
  CrashReporter(const CrashReporter&) = default;
  CrashReporter& operator=(const CrashReporter&) = default;

  /// Ends reporting for the whole process, even if this object is a copy or was never installed.
  virtual ~CrashReporter();

  /// Installs the crash handler and returns 1, or logs why it could not and returns 0. The texts
  /// are passed on as they are. With `full_dump` a report holds all of the process's memory.
  int Init(const std::wstring& text1, const std::wstring& text2, const std::wstring& text3,
           const std::wstring& text4, const std::wstring& text5, bool full_dump);

  /// 1 once an Init() has succeeded, otherwise 0.
  int IsInited() const;

  /// Two settings that are passed on as they are. Call them after Init().
  void SetGUID(char (*guid)[64], int value);
  void SetXUA(wchar_t* text);

 private:
  void Uninit();

  /// The Chinese "ProductName" in the version resource of `name` + ".exe"; empty if it has none.
  std::wstring GetProductName(const std::wstring& name);

  int installed_ = 0;
};
