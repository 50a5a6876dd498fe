#pragma once

#include <cstdint>
#include <string>

#include "qxutil/base/export.h"

namespace rav::time_count_util {

/// The process's stopwatch: when the program started, and how long it has run. It takes no lock, so
/// the first GetInstance(), Init() and Release() must not race with other calls.
class QX_API CTimeCount {
 public:
  CTimeCount(const CTimeCount&) = default;
  CTimeCount& operator=(const CTimeCount&) = default;

  /// The one instance, made if there is none. Only Release() destroys it.
  static CTimeCount* GetInstance();

  /// Starts counting, or starts again.
  void Init();

  /// The local time of the last Init(), as "20240305 14:15:16"; empty before the first.
  std::wstring GetStartTime();

  /// The whole seconds since Init(), or before it since the system started, in decimal. The count
  /// goes back to 0 every 49.7 days.
  std::wstring GetUseTime() const;

  /// Destroys the instance, if there is one, whichever object this is called on.
  void Release();

 private:
  CTimeCount() = default;
  ~CTimeCount() = default;

  std::wstring GetCurSysDateTime() const;

  static CTimeCount* instance_;

  std::wstring start_time_;
  uint32_t start_tick_ = 0;
};

}  // namespace rav::time_count_util
