#include <gtest/gtest.h>

#include <string>

#include "qxutil/win/auto_run.h"
#include "qxutil/win/desktop.h"
#include "qxutil/win/process_detach.h"
#include "qxutil/win/registry.h"
#include "qxutil/win/user_account.h"
#include "support/log_capture.h"
#include "support/private_registry.h"

namespace {

using namespace qx::win;

TEST(AutoRun, ACommandIsAddedWhereWindowsLooksAndRemovedAgain) {
  const qxtest::PrivateRegistry registry(HKEY_CURRENT_USER);
  std::wstring command;
  EXPECT_FALSE(ReadCommandFromAutoRun(HKEY_CURRENT_USER, L"客户端", &command));
  EXPECT_TRUE(AddCommandToAutoRun(HKEY_CURRENT_USER, L"客户端", L"\"C:\\a b.exe\" -q"));
  EXPECT_TRUE(ReadCommandFromAutoRun(HKEY_CURRENT_USER, L"客户端", &command));
  EXPECT_EQ(command, L"\"C:\\a b.exe\" -q");

  const RegKey run(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run",
                   KEY_READ);
  EXPECT_TRUE(run.HasValue(L"客户端"));
  EXPECT_TRUE(RemoveCommandFromAutoRun(HKEY_CURRENT_USER, L"客户端"));
  EXPECT_FALSE(RemoveCommandFromAutoRun(HKEY_CURRENT_USER, L"客户端"));
}

TEST(UserAccount, ControlIsOnUnlessThePolicySaysZero) {
  const qxtest::PrivateRegistry registry(HKEY_LOCAL_MACHINE);
  EXPECT_TRUE(UserAccountControlIsEnabled());
  RegKey policies(HKEY_LOCAL_MACHINE,
                  L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Policies\\System", KEY_WRITE);
  policies.WriteValue(L"EnableLUA", 2);
  EXPECT_TRUE(UserAccountControlIsEnabled());
  policies.WriteValue(L"EnableLUA", 0);
  EXPECT_FALSE(UserAccountControlIsEnabled());
  policies.WriteValue(L"EnableLUA", L"0");
  EXPECT_TRUE(UserAccountControlIsEnabled());
}

TEST(UserAccount, TheSidNamesTheUsersOwnHive) {
  std::wstring sid;
  ASSERT_TRUE(GetUserSidString(&sid));
  EXPECT_TRUE(sid.starts_with(L"S-1-5-"));
  EXPECT_TRUE(RegKey(HKEY_USERS, (sid + L"\\Software").c_str(), KEY_READ).Valid());
}

TEST(Desktop, AModifierCountsWhileDownButNotWhenOnlyToggled) {
  constexpr BYTE kDown = 0x80;
  constexpr BYTE kToggled = 0x01;
  for (const int key : {VK_SHIFT, VK_CONTROL, VK_MENU}) {
    BYTE keys[256] = {};
    keys[VK_SHIFT] = keys[VK_CONTROL] = keys[VK_MENU] = kToggled;
    keys[key] = kDown;
    ASSERT_TRUE(::SetKeyboardState(keys));
    EXPECT_EQ(IsShiftPressed(), key == VK_SHIFT);
    EXPECT_EQ(IsCtrlPressed(), key == VK_CONTROL);
    EXPECT_EQ(IsAltPressed(), key == VK_MENU);
  }
}

TEST(Desktop, MetricsAgreeWithTheSystem) {
  qxtest::LogCapture log;
  NONCLIENTMETRICSW metrics = {};
  GetNonClientMetrics(&metrics);
  EXPECT_EQ(metrics.cbSize, 504u);
  EXPECT_EQ(metrics.iScrollWidth, ::GetSystemMetrics(SM_CXVSCROLL));
  GetNonClientMetrics(nullptr);
  EXPECT_EQ(log.TakeMessages(), "Check failed: metrics. ");
}

TEST(ProcessDetach, TheFlagStartsOff) {
  EXPECT_FALSE(ShouldCrashOnProcessDetach());
  SetShouldCrashOnProcessDetach(true);
  EXPECT_TRUE(ShouldCrashOnProcessDetach());
}

}  // namespace
