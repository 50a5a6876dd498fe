#pragma once

// What the tests of both task runtimes' loops are built from.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "qxutil/base/scoped_resource.h"
#include "qxutil/base/windows.h"
#include "support/thread_fixture.h"

namespace qxtest {

using Work = std::function<void()>;

/// The calling thread's window of that class below `parent`; null if it has none.
inline HWND FindOwnWindow(HWND parent, const wchar_t* class_name) {
  // Other tests' windows come and go meanwhile, which can cut a search short.
  for (int attempt = 0; attempt < 20; ++attempt) {
    HWND window = nullptr;
    while ((window = ::FindWindowExW(parent, window, class_name, nullptr))) {
      if (::GetWindowThreadProcessId(window, nullptr) == ::GetCurrentThreadId()) return window;
    }
  }
  return nullptr;
}

/// Dispatches messages as a dialog or a host would, until `done` is set.
inline void RunForeignLoop(const bool& done) {
  MSG message;
  while (!done && ::GetMessageW(&message, nullptr, 0, 0) > 0) ::DispatchMessageW(&message);
}

/// Dispatches the messages that are waiting, and returns how many there were.
inline int DispatchWaitingMessages() {
  int count = 0;
  for (MSG message; ::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); ++count) {
    ::DispatchMessageW(&message);
  }
  return count;
}

/// A message-only window that hands the messages from WM_APP up to a function.
class TestWindow {
 public:
  explicit TestWindow(std::function<void(UINT)> handler) : handler_(std::move(handler)) {
    ::SetWindowLongPtrW(get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ::SetWindowLongPtrW(get(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procedure));
  }

  HWND get() const { return window_.Get(); }
  void Post(UINT message) const { ::PostMessageW(get(), message, 0, 0); }

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message < WM_APP) return ::DefWindowProcW(window, message, wparam, lparam);
    reinterpret_cast<TestWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA))->handler_(message);
    return 0;
  }

  std::function<void(UINT)> handler_;
  qx::ScopedResource<HWND, ::DestroyWindow> window_{::CreateWindowExW(
      0, L"STATIC", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr)};
};

/// A pipe whose reading end is overlapped.
class Pipe {
 public:
  Pipe() {
    static int count = 0;
    const std::wstring name = L"\\\\.\\pipe\\qxtest-" + std::to_wstring(::GetCurrentProcessId()) +
                              L"-" + std::to_wstring(++count);
    reader_.Set(::CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED, 0, 1,
                                   0, sizeof(buffer_), 0, nullptr));
    writer_.Set(::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  }

  HANDLE reader() const { return reader_.Get(); }
  std::string Received(DWORD size) const { return {buffer_, size}; }

  void BeginRead(OVERLAPPED* overlapped) {
    EXPECT_FALSE(::ReadFile(reader(), buffer_, sizeof(buffer_), nullptr, overlapped));
    EXPECT_EQ(::GetLastError(), DWORD{ERROR_IO_PENDING});
  }

  void Write(const std::string& text) {
    DWORD written = 0;
    EXPECT_TRUE(::WriteFile(writer_.Get(), text.data(), text.size(), &written, nullptr));
  }

  void Break() { writer_.Close(); }

 private:
  char buffer_[32] = {};
  qx::ScopedKernelHandle reader_;
  qx::ScopedKernelHandle writer_;
};

/// Records in `trace_` the order in which things happen. `Runtime` gives the type `Loop` and
/// `Post(loop, work, delay_ms, nestable)`.
template <class Runtime>
class LoopFixture : public ThreadFixture {
 protected:
  using Loop = typename Runtime::Loop;

  static void Post(Loop& loop, Work work, int64_t delay_ms = 0) {
    Runtime::Post(loop, std::move(work), delay_ms, /*nestable=*/true);
  }

  static void PostNonNestable(Loop& loop, Work work, int64_t delay_ms = 0) {
    Runtime::Post(loop, std::move(work), delay_ms, /*nestable=*/false);
  }

  Work Note(const std::string& text) {
    return [this, text] { trace_ += text; };
  }

  /// Notes "~" and the text when its last copy is destroyed, and the text alone if it runs.
  Work NoteWithEnd(const std::string& text) {
    const std::shared_ptr<void> end(nullptr, [this, text](void*) { trace_ += "~" + text; });
    return [this, text, end] { trace_ += text; };
  }

  void ForEachPump(const std::function<void(Loop&)>& body) {
    for (const auto type : {Loop::TYPE_DEFAULT, Loop::TYPE_UI, Loop::TYPE_IO}) {
      SCOPED_TRACE("loop type " + std::to_string(type));
      trace_.clear();
      Loop loop(type);
      body(loop);
    }
  }

  std::string trace_;
};

}  // namespace qxtest
