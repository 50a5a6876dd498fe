#pragma once

// Folders as the system names them now: no cache, no overrides. Each is empty on failure.

#include <string>

#include "qxutil/base/windows.h"

namespace qx::detail {

/// The shell's folder for a CSIDL value, of the current user unless `token` names another.
std::wstring ShellFolder(int csidl, HANDLE token = nullptr);

/// The temporary folder, with its trailing backslash.
std::wstring TemporaryFolder();

/// The process's current folder.
std::wstring CurrentFolder();

}  // namespace qx::detail
