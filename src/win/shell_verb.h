#pragma once

#include "qxutil/base/windows.h"

// After <windows.h>, which it needs.
#include <shellapi.h>

namespace qx::detail {

/// Has the shell apply `verb` to `target`, and says whether it could. `show` is an SW_ command.
inline bool RunShellVerb(const wchar_t* verb, const wchar_t* target, int show) {
  // The result is no handle: it is an error code up to this, and anything greater for success.
  constexpr INT_PTR kLastError = 32;
  const HINSTANCE result = ::ShellExecuteW(nullptr, verb, target, nullptr, nullptr, show);
  return reinterpret_cast<INT_PTR>(result) > kLastError;
}

}  // namespace qx::detail
