#include "qxutil/app/desktop_actions.h"

#include <gtest/gtest.h>

#include <vector>

#include "helper_files.h"
#include "qxutil/app/processes.h"
#include "qxutil/base/scoped_resource.h"
#include "support/child_process.h"
#include "support/framework_log.h"
#include "support/import_hook.h"

namespace fw::system_util {
namespace {

using qxtest::ImportHook;

constexpr wchar_t kFrameClass[] = L"qxapp_frame_base";

// All running cases share one foreground, so the requests for it are recorded instead.
class Activation : public testing::Test {
 protected:
  Activation() { raised_.clear(); }

  // The new window is the topmost, and so the first to be enumerated.
  HWND Open(const wchar_t* class_name, intptr_t property, const wchar_t* title = L"",
            DWORD style = WS_VISIBLE) {
    WNDCLASSW window_class = {};
    window_class.lpfnWndProc = ::DefWindowProcW;
    window_class.lpszClassName = class_name;
    ::RegisterClassW(&window_class);
    const HWND window = ::CreateWindowW(class_name, title, WS_POPUP | style, 0, 0, 50, 50, nullptr,
                                        nullptr, nullptr, nullptr);
    ::SetPropW(window, L"multiscrwnd", reinterpret_cast<HANDLE>(property));
    return windows_.emplace_back(window).Get();
  }

  static inline std::vector<HWND> raised_;

 private:
  static BOOL Raise(HWND window) {
    raised_.push_back(window);
    return TRUE;
  }

  std::vector<qx::ScopedResource<HWND, ::DestroyWindow>> windows_;
  const ImportHook set_hook_{"SetForegroundWindow", Raise};
  const ImportHook get_hook_{"GetForegroundWindow", +[] { return HWND(); }};
};

TEST_F(Activation, RestoresTheFrameOfAnotherProcess) {
  const std::wstring name = L"qxtest-frame-" + std::to_wstring(::GetCurrentProcessId());
  const qx::ScopedKernelHandle opened(::CreateEventW(nullptr, TRUE, FALSE, name.c_str()));
  const qxtest::ChildProcess client(ClientProgram(), name);
  ::WaitForSingleObject(opened.Get(), INFINITE);
  Open(kFrameClass, 1);

  EXPECT_TRUE(ActivateWindowByProcessID(client.id()));
  ASSERT_EQ(raised_.size(), 1u);
  DWORD owner = 0;
  ::GetWindowThreadProcessId(raised_.front(), &owner);
  EXPECT_EQ(owner, client.id());
  EXPECT_FALSE(::IsIconic(raised_.front()));
}

TEST_F(Activation, RaisesTheMainFrameAndTheLoginWindowLast) {
  const HWND third = Open(kFrameClass, 3);
  const HWND login = Open(L"other", 0, L"登录");
  const HWND second = Open(kFrameClass, 2);
  const HWND main = Open(kFrameClass, 1);
  EXPECT_TRUE(ActivateWindowByProcessID(::GetCurrentProcessId()));
  EXPECT_EQ(raised_, (std::vector{third, second, main, login}));
}

TEST_F(Activation, FailsOnlyIfTheProcessHasNoSuchWindow) {
  qxtest::FrameworkLog log;
  Open(kFrameClass, 0);
  Open(kFrameClass, 4);
  Open(L"qxapp_frame_base2", 1, L"登录中");
  EXPECT_FALSE(ActivateWindowByProcessID(::GetCurrentProcessId()));
  EXPECT_EQ(log.Take(),
            qxtest::LogLines{"ERROR fw::system_util::ActivateWindowByProcessID|"
                             "ActivateWindowByProcessID : Get Activate Window failed!"});

  Open(kFrameClass, 1, L"hidden", /*style=*/0);
  EXPECT_TRUE(ActivateWindowByProcessID(::GetCurrentProcessId()));
  EXPECT_FALSE(ActivateWindowByProcessID(kNoProcess));
  EXPECT_TRUE(raised_.empty());
}

TEST(Browser, OpeningReportsTheShellsAnswer) {
  static intptr_t answer;
  const ImportHook hook(
      "ShellExecuteW", +[](HWND, const wchar_t* verb, const wchar_t* address) {
        EXPECT_STREQ(verb, L"open");
        EXPECT_STREQ(address, L"app:page?a=1");
        return answer;
      });
  answer = 32;
  EXPECT_FALSE(OpenWebUsingSystemBrowser(L"app:page?a=1"));
  answer = 33;
  EXPECT_TRUE(OpenWebUsingSystemBrowser(L"app:page?a=1"));
}

std::string ClipboardText() {
  if (!::OpenClipboard(nullptr)) return "(cannot be opened)";
  const HANDLE block = ::GetClipboardData(CF_TEXT);
  const std::string text = block ? static_cast<const char*>(::GlobalLock(block)) : "(no text)";
  ::GlobalUnlock(block);
  ::CloseClipboard();
  return text;
}

// All running cases share one clipboard, so this is the only one that touches it.
TEST(Clipboard, TakesATextAndNoFailureLosesMemoryOrLeavesItOpen) {
  const qx::ScopedResource<HWND, ::DestroyWindow> owner(
      ::CreateWindowW(L"static", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr));
  static int freed;
  freed = 0;
  const ImportHook count_frees(
      "GlobalFree", +[](HGLOBAL block) {
        ++freed;
        return ::GlobalFree(block);
      });

  EXPECT_TRUE(CopyToClipboard(owner.Get(), "600000 \xD6\xD0"));
  EXPECT_FALSE(CopyToClipboard(owner.Get(), ""));
  EXPECT_EQ(ClipboardText(), "600000 \xD6\xD0");
  EXPECT_EQ(freed, 0);

  for (const char* failing : {"GlobalLock", "OpenClipboard", "SetClipboardData"}) {
    const ImportHook fail(
        failing, +[]() -> void* { return nullptr; });
    EXPECT_FALSE(CopyToClipboard(owner.Get(), "lost")) << failing;
    EXPECT_EQ(std::exchange(freed, 0), 1) << failing;
    EXPECT_NE(::GetOpenClipboardWindow(), owner.Get()) << failing;
  }
}

}  // namespace
}  // namespace fw::system_util
