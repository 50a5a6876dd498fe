#pragma once

#include "base/find_function.h"
#include "qxutil/base/windows.h"

namespace qx::detail {

/// Tells a static destructor why it runs: true once ExitProcess() has stopped the other threads,
/// wherever they were; false during a mere FreeLibrary().
inline bool ProcessIsEnding() {
  auto* const in_progress =
      FindFunction<BOOLEAN NTAPI()>(::GetModuleHandleW(L"ntdll.dll"), "RtlDllShutdownInProgress");
  return in_progress && in_progress();
}

}  // namespace qx::detail
