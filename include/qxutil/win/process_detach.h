#pragma once

#include "qxutil/base/export.h"

namespace qx::win {

/// A process-wide flag, false at first, by which a client tells its own modules that being detached
/// now would be a fault. The library only keeps it. Any thread may call.
QX_API void SetShouldCrashOnProcessDetach(bool crash);
QX_API bool ShouldCrashOnProcessDetach();

}  // namespace qx::win
