#pragma once

#include "qxutil/base/export.h"
#include "qxutil/base/windows.h"

namespace qx::win {

/// The sizes and fonts of captions, menus and borders. `cbSize` need not be set beforehand.
/// Only a DCHECK reports failure.
QX_API void GetNonClientMetrics(NONCLIENTMETRICSW* metrics);

/// Whether the key was down at the last input message that the calling thread retrieved.
QX_API bool IsShiftPressed();
QX_API bool IsCtrlPressed();
QX_API bool IsAltPressed();

}  // namespace qx::win
