#pragma once

// Deleting a registry key with all that lies below it, as the keys are and not where their links
// lead: a process that may write below the tree can plant a link to any key it can name.

#include "qxutil/base/windows.h"

namespace qx::detail {

/// Deletes the key `name` below `parent`, and every key below it; the empty name means `parent`
/// itself. Each key is opened relative to its parent's handle as itself, never through a link, and
/// deleted through its own handle: a link, the named key included, goes as the link, and nothing
/// that it leads to is touched. The root of a hive, under any name, gives ERROR_ACCESS_DENIED with
/// nothing deleted. ERROR_SUCCESS only once the whole tree is gone; after any other error part of
/// it may be.
LONG DeleteKeyTree(HKEY parent, const wchar_t* name);

}  // namespace qx::detail
