#pragma once

// The named commands that Windows runs at log-on: for this user if `root` is HKEY_CURRENT_USER, for
// every user if it is HKEY_LOCAL_MACHINE. A name that holds a NUL gives false, with nothing
// changed.

#include <string>

#include "qxutil/base/export.h"
#include "qxutil/base/windows.h"

namespace qx::win {

/// Replaces any command of that name. The caller quotes a program path that has spaces.
QX_API bool AddCommandToAutoRun(HKEY root, const std::wstring& name, const std::wstring& command);

/// Both are false if there is no command of that name.
QX_API bool ReadCommandFromAutoRun(HKEY root, const std::wstring& name, std::wstring* command);
QX_API bool RemoveCommandFromAutoRun(HKEY root, const std::wstring& name);

}  // namespace qx::win
