#pragma once

// Setters for the shell's property store of a shortcut or a window. Each sets and commits, and is
// false if either fails. A null store is false too, and fails a DCHECK.

#include "qxutil/base/export.h"
#include "qxutil/base/windows.h"

struct IPropertyStore;

namespace qx::win {

/// False for a null text.
QX_API bool SetStringValueForPropertyStore(IPropertyStore* property_store, const PROPERTYKEY& key,
                                           const wchar_t* text);

/// Sets the id by which the taskbar groups an application's windows and shortcuts. A DCHECK fails
/// unless it has fewer than 64 characters and no space.
QX_API bool SetAppIdForPropertyStore(IPropertyStore* property_store, const wchar_t* app_id);

/// Says whether the application runs both on the desktop and in the immersive mode of Windows 8.
QX_API bool SetDualModeForPropertyStore(IPropertyStore* property_store, bool dual_mode);

}  // namespace qx::win
