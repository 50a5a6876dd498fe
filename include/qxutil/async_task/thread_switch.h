#pragma once

#include "qxutil/base/export.h"
#include "qxutil/base/windows.h"

namespace async_task {

class MessagePumpForUI;

/// The hidden top-level window, of class and title "MyTarn", through which other threads wake a
/// MessagePumpForUI, whichever message loop its thread is in. No stray or broadcast message closes
/// it or holds its thread in one of the system's own modal loops, and it stays hidden when asked to
/// show itself (see ThreadWindowProc()). A process of the same user that means to meddle is not
/// kept out, since Windows keeps no boundary between one user's processes on a desktop: it can show
/// the window or hold its thread as it could any window's, for one by sending it WM_SETREDRAW or by
/// SetWindowPos() with SWP_NOSENDCHANGING, which make it visible without asking it.
class QX_API CThreadSwitch {
 public:
  /// The message that PostToHandler() posts: wParam is the pump, and lParam the code.
  static const UINT kSwitchMessage = 0x8FFF;

  /// Creates the window on the calling thread. GetHwnd() is null if that fails.
  CThreadSwitch();
  CThreadSwitch(const CThreadSwitch&) = delete;
  CThreadSwitch& operator=(const CThreadSwitch&) = delete;

  /// The window's message map, which is empty: it returns FALSE.
  virtual BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                    LRESULT& result, DWORD map_id = 0);

  /// Leaves the window alone: destroy that first.
  virtual ~CThreadSwitch();

  /// ThreadWindowProc().
  virtual WNDPROC GetWindowProc();

  /// Does nothing: the object does not end with its window.
  virtual void OnFinalMessage(HWND window);

  /// The description of the window's class.
  static const WNDCLASSEXW& GetWndClassInfo();

  HWND GetHwnd() const { return window_; }

  /// Has `pump->OnMessage(code)` called on the window's thread. Any thread may call it. False if
  /// the window is gone or its queue is full.
  bool PostToHandler(MessagePumpForUI* pump, UINT code);

  /// Hands kSwitchMessage and WM_TIMER to the pump in `wparam`, provided that is a living pump of
  /// the calling thread. Drops requests to close the window, system commands and presses of mouse
  /// buttons on its frame, and keeps it hidden through every change of place or style that it is
  /// asked about. All else goes to DefWindowProcW().
  static LRESULT CALLBACK ThreadWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

 private:
  bool IsValid() const;

  HWND window_ = nullptr;
};

}  // namespace async_task
