#pragma once

#include "qxutil/files/file_path.h"

namespace qx::detail {

/// PathService's built-in provider, for every PathKey but DIR_CURRENT.
bool ProvideKnownPath(int key, FilePath* path);

}  // namespace qx::detail
