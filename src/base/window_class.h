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

/// True for a message that DefWindowProcW() answers by ending the window, showing it or holding its
/// thread in one of the system's own loops. Any process on the desktop can send these to the
/// library's hidden windows, which have no frame, menu or input and are ended by their owner, so
/// their procedures drop them:
/// - WM_CLOSE destroys the window;
/// - so does the system command to close, which comes back as WM_CLOSE. Restoring, minimizing and
///   maximizing show a top-level window, and moving and sizing a shown one hold the thread in a
///   loop that ends only on input. No system command is of use to these windows, so all go;
/// - a mouse button on the frame: a press on the caption or a border starts moving or sizing, and
///   a press of the right button a loop that takes nothing but mouse input until it is let go.
constexpr bool IsHarmfulByDefault(UINT message) {
  return message == WM_CLOSE || message == WM_SYSCOMMAND ||
         (message >= WM_NCLBUTTONDOWN && message <= WM_NCXBUTTONDBLCLK);
}

/// Destroys a window whose procedure starts with TakeHiddenWindowMessage(): at once on its own
/// thread, otherwise when that thread next handles messages, or ends.
void DestroyWindowFromAnyThread(HWND window);

/// What the procedure of one of the library's hidden windows that DestroyWindowFromAnyThread() may
/// end calls first. True if it took the message, which the procedure then answers with 0: a
/// message that IsHarmfulByDefault() names, which is dropped, or this process's own request from
/// DestroyWindowFromAnyThread(), which destroys the window. The message that carries that request
/// can be sent by anyone; only the request that this process recorded for the window, with the
/// number drawn for it, is obeyed. A change of the window's place or style that would show it, and
/// that asks the window first, is changed to leave it hidden, and left to the procedure: the
/// library never shows these windows. Nothing here keeps out a process of the same user that means
/// to meddle, which can show the window by WM_SETREDRAW or SWP_NOSENDCHANGING, or re-parent it.
bool TakeHiddenWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

/// Whether Windows takes the two for the same class name, which it does regardless of case.
bool IsSameClassName(const wchar_t* a, const wchar_t* b);

}  // namespace qx::detail
