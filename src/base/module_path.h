#pragma once

#include <string>

#include "qxutil/base/windows.h"

namespace qx::detail {

/// The full path of a loaded module, however long; of the executable if `module` is null.
/// Empty on failure.
std::wstring ModulePath(HMODULE module = nullptr);

/// The folder of that path, with its final backslash. Empty on failure.
std::wstring ModuleFolder(HMODULE module = nullptr);

/// The handle of qxutil.dll itself, for window classes and ModulePath().
HMODULE ThisModule();

}  // namespace qx::detail
