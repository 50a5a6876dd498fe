#include "base/window_class.h"

#include <ntsecapi.h>

#include <algorithm>
#include <string>
#include <vector>

#include "qxutil/base/lock.h"

namespace qx::detail {
namespace {

class ClassRegistry {
 public:
  ~ClassRegistry() {
    for (const Entry& entry : entries_) entry.Unregister();
  }

  bool Acquire(const WNDCLASSEXW& window_class) {
    const AutoLock hold(lock_);
    auto entry = Find(window_class.lpszClassName);
    if (entry == entries_.end()) {
      if (!::RegisterClassExW(&window_class)) return ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
      entry = entries_.insert(entry, {window_class.lpszClassName, window_class.hInstance});
    }
    ++entry->users;
    return true;
  }

  void Release(const wchar_t* name) {
    const AutoLock hold(lock_);
    const auto entry = Find(name);
    if (entry == entries_.end() || --entry->users > 0) return;
    // A class that still has a window cannot go yet, and stays listed for another try.
    if (entry->Unregister()) entries_.erase(entry);
  }

 private:
  struct Entry {
    std::wstring name;
    HINSTANCE instance;
    int users = 0;

    bool Unregister() const { return ::UnregisterClassW(name.c_str(), instance); }
  };

  std::vector<Entry>::iterator Find(const wchar_t* name) {
    return std::ranges::find_if(
        entries_, [name](const Entry& entry) { return IsSameClassName(entry.name.c_str(), name); });
  }

  Lock lock_;
  std::vector<Entry> entries_;
};

ClassRegistry& Registry() {
  static ClassRegistry registry;
  return registry;
}

// The windows that DestroyWindowFromAnyThread() has asked their own threads to destroy, each with a
// number drawn for the request. Only a message that names a listed window with its number is this
// process's own request: a stranger can neither guess the number nor cancel the request.
class DestroyRequests {
 public:
  LPARAM Add(HWND window) {
    Request request = {window, 0};
    // Were the draw to fail, the request would still be obeyed, only under a number that is easy
    // to guess.
    ::RtlGenRandom(&request.token, sizeof(request.token));
    const AutoLock hold(lock_);
    // A window destroyed otherwise never took its request, which must not pass to a later window
    // that gets the same handle.
    std::erase_if(requests_, [](const Request& listed) { return !::IsWindow(listed.window); });
    requests_.push_back(request);
    return request.token;
  }

  bool Take(HWND window, LPARAM token) {
    const AutoLock hold(lock_);
    return std::erase(requests_, Request{window, token}) > 0;
  }

 private:
  struct Request {
    HWND window;
    LPARAM token;

    bool operator==(const Request&) const = default;
  };

  Lock lock_;
  std::vector<Request> requests_;
};

DestroyRequests& Requests() {
  static DestroyRequests requests;
  return requests;
}

// A number of its own, so that it means the same to every window procedure that takes it.
UINT DestroyRequestMessage() {
  static const UINT message = ::RegisterWindowMessageW(L"qxutil.DestroyWindow");
  return message;
}

// The ways to show a window that ask it first: a change of place that shows it (ShowWindow(),
// SetWindowPos()) or a change of style that adds WS_VISIBLE. A shown top-level window could be
// moved or sized from outside, which holds its thread. WM_SETREDRAW's default processing and a
// place set with SWP_NOSENDCHANGING show it without asking, as a process that means to meddle may.
void KeepHidden(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_WINDOWPOSCHANGING) {
    reinterpret_cast<WINDOWPOS*>(lparam)->flags &= ~SWP_SHOWWINDOW;
  } else if (message == WM_STYLECHANGING && static_cast<int>(wparam) == GWL_STYLE) {
    reinterpret_cast<STYLESTRUCT*>(lparam)->styleNew &= ~WS_VISIBLE;
  }
}

}  // namespace

bool AcquireWindowClass(const WNDCLASSEXW& window_class) {
  return Registry().Acquire(window_class);
}

void ReleaseWindowClass(const wchar_t* name) { Registry().Release(name); }

HWND CreateMessageWindow(const wchar_t* class_name, WNDPROC procedure, void* parameter) {
  WNDCLASSEXW window_class = {};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = ::GetModuleHandleW(nullptr);
  window_class.lpszClassName = class_name;
  if (!AcquireWindowClass(window_class)) return nullptr;

  const HWND window = ::CreateWindowExW(0, class_name, nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE,
                                        nullptr, window_class.hInstance, parameter);
  if (!window) ReleaseWindowClass(class_name);
  return window;
}

void DestroyWindowFromAnyThread(HWND window) {
  if (::GetWindowThreadProcessId(window, nullptr) == ::GetCurrentThreadId()) {
    ::DestroyWindow(window);
    return;
  }
  const LPARAM token = Requests().Add(window);
  // Sent, since a stranger can fill the queue of posted messages. Nothing waits for the answer.
  const bool asked = ::SendNotifyMessageW(window, DestroyRequestMessage(), 0, token);
  if (!asked) Requests().Take(window, token);
}

bool TakeHiddenWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (IsHarmfulByDefault(message)) return true;
  KeepHidden(message, wparam, lparam);
  const UINT request = DestroyRequestMessage();
  if (request == 0 || message != request) return false;
  if (Requests().Take(window, lparam)) ::DestroyWindow(window);
  return true;
}

bool IsSameClassName(const wchar_t* a, const wchar_t* b) {
  return ::CompareStringOrdinal(a, -1, b, -1, /*bIgnoreCase=*/TRUE) == CSTR_EQUAL;
}

}  // namespace qx::detail
