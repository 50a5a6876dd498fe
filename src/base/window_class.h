#pragma once

// The classes of the library's own windows. Windows keeps a class, and with it the address of its
// procedure, after the DLL has gone, so each is unregistered when its last user releases it, and at
// the latest when the DLL is unloaded. Any thread may call these.

#include "qxutil/base/windows.h"

namespace qx::detail {

/// Makes sure that the class exists until the matching ReleaseWindowClass(). False, with nothing to
/// release, if it cannot be registered. A class of that name that the host has registered is
/// accepted, and left alone.
bool AcquireWindowClass(const WNDCLASSEXW& window_class);

/// Call it after destroying the window.
void ReleaseWindowClass(const wchar_t* name);

/// Acquires a plain class of the executable's module and makes a message-only window of it, which
/// gets `parameter` on creation. Null, with nothing to release, on failure.
HWND CreateMessageWindow(const wchar_t* class_name, WNDPROC procedure, void* parameter);

/// Destroys a window whose procedure leaves WM_CLOSE to the system: at once on its own thread,
/// otherwise when that thread next handles messages, or ends.
void DestroyWindowFromAnyThread(HWND window);

/// Whether Windows takes the two for the same class name, which it does regardless of case.
bool IsSameClassName(const wchar_t* a, const wchar_t* b);

}  // namespace qx::detail
