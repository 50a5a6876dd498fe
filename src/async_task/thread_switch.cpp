#include "qxutil/async_task/thread_switch.h"

#include "async_task/pump_types.h"
#include "base/module_path.h"
#include "base/window_class.h"

namespace async_task {
namespace {

constexpr wchar_t kWindowName[] = L"MyTarn";

}  // namespace

const UINT CThreadSwitch::kSwitchMessage;

CThreadSwitch::CThreadSwitch() {
  const WNDCLASSEXW& info = GetWndClassInfo();
  if (!qx::detail::AcquireWindowClass(info)) return;
  window_ =
      ::CreateWindowExW(0, info.lpszClassName, kWindowName, WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT,
                        0, 0, ::GetDesktopWindow(), nullptr, info.hInstance, nullptr);
  if (!window_) qx::detail::ReleaseWindowClass(kWindowName);
}

CThreadSwitch::~CThreadSwitch() {
  if (window_) qx::detail::ReleaseWindowClass(kWindowName);
}

BOOL CThreadSwitch::ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&, DWORD) {
  return FALSE;
}

WNDPROC CThreadSwitch::GetWindowProc() { return &ThreadWindowProc; }

void CThreadSwitch::OnFinalMessage(HWND) {}

const WNDCLASSEXW& CThreadSwitch::GetWndClassInfo() {
  static const WNDCLASSEXW info = [] {
    WNDCLASSEXW result = {};
    result.cbSize = sizeof(result);
    result.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    result.lpfnWndProc = &ThreadWindowProc;
    result.hInstance = qx::detail::ThisModule();
    result.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    result.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    result.lpszClassName = kWindowName;
    return result;
  }();
  return info;
}

bool CThreadSwitch::PostToHandler(MessagePumpForUI* pump, UINT code) {
  return IsValid() && ::PostMessageW(window_, kSwitchMessage, reinterpret_cast<WPARAM>(pump), code);
}

LRESULT CThreadSwitch::ThreadWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (qx::detail::TakeHiddenWindowMessage(window, message, wparam, lparam)) return 0;
  if (message == WM_TIMER || message == kSwitchMessage) {
    const UINT code = message == WM_TIMER ? WM_TIMER : static_cast<UINT>(lparam);
    if (qx::detail::OlderWindowPumpCycle::Deliver(wparam, /*window=*/nullptr, code)) return 0;
  }
  return ::DefWindowProcW(window, message, wparam, lparam);
}

bool CThreadSwitch::IsValid() const { return ::IsWindow(window_); }

}  // namespace async_task
