#include "qxutil/base/windows_version.h"

#include "base/os_classification.h"
#include "qxutil/base/windows.h"

namespace qx::win {

OSInfo::OSInfo() {
  OSVERSIONINFOEXW numbers = {};
  numbers.dwOSVersionInfoSize = sizeof(numbers);
  ::GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&numbers));
  version_ = detail::ClassifyVersion(numbers.dwMajorVersion, numbers.dwMinorVersion);

  SYSTEM_INFO system = {};
  ::GetNativeSystemInfo(&system);
  architecture_ = detail::ClassifyArchitecture(system.wProcessorArchitecture);
}

const OSInfo* OSInfo::GetInstance() {
  static const OSInfo info;
  return &info;
}

Version GetVersion() { return OSInfo::GetInstance()->version(); }

}  // namespace qx::win
