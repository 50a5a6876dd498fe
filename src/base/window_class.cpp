#include "base/window_class.h"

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

// The windows that DestroyWindowFromAnyThread() has asked their own threads to destroy. Being
// listed here, in this process's memory, is what makes a request genuine.
class DestroyRequests {
 public:
  void Add(HWND window) {
    const AutoLock hold(lock_);
    // Windows that ended with their threads never saw the request.
    std::erase_if(windows_, [](HWND listed) { return !::IsWindow(listed); });
    windows_.push_back(window);
  }

  bool Take(HWND window) {
    const AutoLock hold(lock_);
    return std::erase(windows_, window) > 0;
  }

 private:
  Lock lock_;
  std::vector<HWND> windows_;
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
  Requests().Add(window);
  if (!::PostMessageW(window, DestroyRequestMessage(), 0, 0)) Requests().Take(window);
}

bool TakeLifetimeMessage(HWND window, UINT message, WPARAM wparam) {
  if (IsRequestToClose(message, wparam)) return true;
  if (message == WM_NCDESTROY) {
    // The handle may be given to another window, which no old request may end.
    Requests().Take(window);
    return false;
  }
  const UINT request = DestroyRequestMessage();
  if (request == 0 || message != request) return false;
  if (Requests().Take(window)) ::DestroyWindow(window);
  return true;
}

bool IsSameClassName(const wchar_t* a, const wchar_t* b) {
  return ::CompareStringOrdinal(a, -1, b, -1, /*bIgnoreCase=*/TRUE) == CSTR_EQUAL;
}

}  // namespace qx::detail
