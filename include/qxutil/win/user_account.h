#pragma once

#include <string>

#include "qxutil/base/export.h"

namespace qx::win {

/// The security identifier of the user whom the process runs as, such as "S-1-5-21-...".
QX_API bool GetUserSidString(std::wstring* sid);

/// False only if the machine's policy says so: one that cannot be read counts as on.
QX_API bool UserAccountControlIsEnabled();

}  // namespace qx::win
