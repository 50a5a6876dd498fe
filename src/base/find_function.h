#pragma once

#include "qxutil/base/windows.h"

namespace qx::detail {

/// The function that `module` exports as `name`, as a `Function*`; null if there is none.
template <class Function>
Function* FindFunction(HMODULE module, const char* name) {
  // A null module would mean the executable.
  if (!module) return nullptr;
  // void (*)() is the one function type that GCC lets convert to any other without a warning.
  return reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(::GetProcAddress(module, name)));
}

}  // namespace qx::detail
