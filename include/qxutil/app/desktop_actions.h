#pragma once

// What a client does on the user's desktop.

#include <string>

#include "qxutil/base/export.h"
#include "qxutil/base/windows.h"

namespace fw::system_util {

/// Restores a client process's visible windows and brings them to the front, its main frame and its
/// login window last. False, with a log line, if it has no such windows, visible or not.
///
/// A frame is a top-level window of class "qxapp_frame_base" whose property "multiscrwnd" is 1 for
/// the main frame, and 2 or 3 for the others. The login window is any with the title "登录".
QX_API bool ActivateWindowByProcessID(unsigned long process_id);

/// Has the shell open `address`, and says whether it could. That need not be a web address: the
/// shell also runs programs, so pass only what you trust.
QX_API bool OpenWebUsingSystemBrowser(const std::wstring& address);

/// Replaces the clipboard's contents with `text`, which is in the system's ANSI code page and must
/// not be null. False on failure, and for the empty text, which leaves the clipboard alone.
QX_API bool CopyToClipboard(HWND owner, const char* text);

}  // namespace fw::system_util
