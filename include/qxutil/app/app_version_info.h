#pragma once

#include <string>

#include "qxutil/base/export.h"

/// An application's name, version and sub-version, all empty until they are set.
class QX_API CAppVersionInfo {
 public:
  void SetVersionInfo(const std::wstring& name, const std::wstring& version,
                      const std::wstring& sub_version);

  std::wstring GetAppName() const;
  std::wstring GetVersion() const;
  std::wstring GetVersion_sub() const;

 private:
  std::wstring name_;
  std::wstring version_;
  std::wstring sub_version_;
};
