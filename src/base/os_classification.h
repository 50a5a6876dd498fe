#pragma once

#include "qxutil/base/windows.h"
#include "qxutil/base/windows_version.h"

namespace qx::detail {

/// The release that the system's version numbers stand for.
constexpr win::Version ClassifyVersion(DWORD major, DWORD minor) {
  if (major > 6) return win::kVersionNewer;
  if (major == 6) {
    if (minor == 0) return win::kVersionVista;
    return minor == 1 ? win::kVersionWindows7 : win::kVersionWindows8;
  }
  if (major < 5 || minor == 0) return win::kVersionBeforeXp;
  return minor == 1 ? win::kVersionXp : win::kVersionServer2003;
}

/// The architecture that a PROCESSOR_ARCHITECTURE_ value stands for.
constexpr win::Architecture ClassifyArchitecture(WORD processor_architecture) {
  switch (processor_architecture) {
    case PROCESSOR_ARCHITECTURE_INTEL:
      return win::kArchitectureX86;
    case PROCESSOR_ARCHITECTURE_AMD64:
      return win::kArchitectureX64;
    case PROCESSOR_ARCHITECTURE_IA64:
      return win::kArchitectureIa64;
    default:
      return win::kArchitectureOther;
  }
}

}  // namespace qx::detail
