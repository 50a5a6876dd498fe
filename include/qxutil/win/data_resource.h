#pragma once

#include <cstddef>

#include "qxutil/base/export.h"
#include "qxutil/base/windows.h"

namespace qx::win {

/// Finds the module's resource of type "BINDATA" with that id. The bytes are the module's own:
/// read-only, and valid while it is loaded. False for a null module, and with a failed DCHECK for
/// an id outside 0 to 65535.
QX_API bool GetDataResourceFromModule(HMODULE module, int resource_id, void** data, size_t* length);

}  // namespace qx::win
