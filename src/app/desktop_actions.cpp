#include "qxutil/app/desktop_actions.h"

#include <cstdint>
#include <cstring>
#include <deque>
#include <string_view>
#include <utility>

#include "qxutil/base/scoped_resource.h"
#include "qxutil/logmgr/log_statement.h"
#include "win/shell_verb.h"

namespace fw::system_util {
namespace {

constexpr std::wstring_view kLoginTitle = L"登录";
constexpr std::wstring_view kFrameClass = L"qxapp_frame_base";
constexpr wchar_t kFrameProperty[] = L"multiscrwnd";

// The values of kFrameProperty.
enum class Frame : intptr_t { kNone = 0, kMain = 1, kSecond = 2, kThird = 3 };

using ScopedGlobalMemory = qx::ScopedResource<HGLOBAL, ::GlobalFree>;

struct WindowSearch {
  DWORD process_id;
  std::deque<HWND> windows = {};  // In the order of activation: the last one ends up in front.
};

// `read` is GetClassNameW or GetWindowTextW.
std::wstring WindowText(HWND window, int(WINAPI* read)(HWND, wchar_t*, int)) {
  wchar_t text[MAX_PATH] = {};
  read(window, text, MAX_PATH);
  return text;
}

Frame FrameOf(HWND window) {
  if (WindowText(window, ::GetClassNameW) != kFrameClass) return Frame::kNone;
  return Frame{reinterpret_cast<intptr_t>(::GetPropW(window, kFrameProperty))};
}

BOOL CALLBACK FindProcessWindowProc(HWND window, LPARAM context) {
  WindowSearch& search = *reinterpret_cast<WindowSearch*>(context);
  DWORD process_id = 0;
  if (!::GetWindowThreadProcessId(window, &process_id) || process_id != search.process_id) {
    return TRUE;
  }
  const Frame frame = FrameOf(window);
  if (frame == Frame::kMain || WindowText(window, ::GetWindowTextW) == kLoginTitle) {
    search.windows.push_back(window);
  } else if (frame == Frame::kSecond || frame == Frame::kThird) {
    search.windows.push_front(window);
  }
  return TRUE;
}

void BringToFront(HWND window) {
  if (::IsIconic(window)) ::SendMessageW(window, WM_SYSCOMMAND, SC_RESTORE, 0);
  if (::GetForegroundWindow() != window) ::SetForegroundWindow(window);
}

// Empty on failure.
ScopedGlobalMemory CopyToGlobalMemory(const char* text) {
  const size_t size = std::strlen(text) + 1;
  ScopedGlobalMemory block(::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size));
  void* const bytes = block ? ::GlobalLock(block.Get()) : nullptr;
  if (!bytes) return {};
  std::memcpy(bytes, text, size);
  ::GlobalUnlock(block.Get());
  return block;
}

class OpenedClipboard {
 public:
  explicit OpenedClipboard(HWND owner) : is_open_(::OpenClipboard(owner)) {}
  ~OpenedClipboard() {
    if (is_open_) ::CloseClipboard();
  }
  OpenedClipboard(const OpenedClipboard&) = delete;
  OpenedClipboard& operator=(const OpenedClipboard&) = delete;

  bool Replace(UINT format, ScopedGlobalMemory block) const {
    if (!is_open_) return false;
    ::EmptyClipboard();
    if (!::SetClipboardData(format, block.Get())) return false;
    static_cast<void>(block.Detach());  // The system owns it now.
    return true;
  }

 private:
  const bool is_open_;
};

}  // namespace

bool ActivateWindowByProcessID(unsigned long process_id) {
  WindowSearch search{process_id};
  ::EnumWindows(FindProcessWindowProc, reinterpret_cast<LPARAM>(&search));
  if (search.windows.empty()) {
    FW_LOG_W(kError, L"fw::system_util::ActivateWindowByProcessID")
        << L"ActivateWindowByProcessID : Get Activate Window failed!";
    return false;
  }
  for (const HWND window : search.windows) {
    if (::IsWindowVisible(window)) BringToFront(window);
  }
  return true;
}

bool OpenWebUsingSystemBrowser(const std::wstring& address) {
  return qx::detail::RunShellVerb(L"open", address.c_str(), SW_SHOWNORMAL);
}

bool CopyToClipboard(HWND owner, const char* text) {
  if (*text == '\0') return false;
  ScopedGlobalMemory block = CopyToGlobalMemory(text);
  return block && OpenedClipboard(owner).Replace(CF_TEXT, std::move(block));
}

}  // namespace fw::system_util
