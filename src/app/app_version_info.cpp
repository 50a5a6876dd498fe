#include "qxutil/app/app_version_info.h"

void CAppVersionInfo::SetVersionInfo(const std::wstring& name, const std::wstring& version,
                                     const std::wstring& sub_version) {
  name_ = name;
  version_ = version;
  sub_version_ = sub_version;
}

std::wstring CAppVersionInfo::GetAppName() const { return name_; }
std::wstring CAppVersionInfo::GetVersion() const { return version_; }
std::wstring CAppVersionInfo::GetVersion_sub() const { return sub_version_; }
