#pragma once

// What a registry key is, as the system itself tells it, so that a check agrees with the key that a
// call will reach whatever name the caller used for it.

#include <string>

#include "qxutil/base/scoped_resource.h"
#include "qxutil/base/windows.h"

namespace qx::detail {

/// Opens `subkey` below `root` into `key` as a handle of this process's own, which a predefined
/// key's pseudo handle is not, so that the system can be asked about it. `options` are those of
/// RegOpenKeyExW(), such as REG_OPTION_OPEN_LINK. A Windows error code.
LONG OpenOwnKey(HKEY root, const wchar_t* subkey, DWORD options, REGSAM access,
                ScopedRegistryKey& key);

/// The full name that the system reports for the key that `subkey` denotes below `root`, such as
/// \REGISTRY\MACHINE\SOFTWARE. A Windows error code, ERROR_SUCCESS if `name` was set.
LONG ReadKeyName(HKEY root, const wchar_t* subkey, std::wstring* name);

/// The same for the key that `own_key`, a handle from OpenOwnKey(), holds: a link opened as itself
/// gives its own name, not its target's.
LONG ReadKeyName(HKEY own_key, std::wstring* name);

/// True if two names from ReadKeyName() are one key; the registry ignores case.
bool IsSameKeyName(const std::wstring& a, const std::wstring& b);

/// True if `name` is that of a hive's root as this process sees it now: HKEY_CLASSES_ROOT,
/// HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS or HKEY_CURRENT_CONFIG, including wherever
/// RegOverridePredefKey() has sent one of them.
bool IsPredefinedKeyName(const std::wstring& name);

/// The Windows error code for a status that a native call returned.
LONG ErrorOfStatus(LONG status);

}  // namespace qx::detail
