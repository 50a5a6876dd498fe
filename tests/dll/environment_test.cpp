// The other tests take the set-up that ./dev provides for granted. These say when it is wrong.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <ctime>

#include "support/fresh_process.h"
#include "support/mutation.h"
#include "support/temp_folder.h"

namespace {

void ExpectHoursEastOfUtc(int hours) {
  TIME_ZONE_INFORMATION zone;
  ::GetTimeZoneInformation(&zone);
  EXPECT_EQ(zone.Bias, -hours * 60);

  const std::time_t noon_in_january = 12 * 3600;
  EXPECT_EQ(std::localtime(&noon_in_january)->tm_hour, 12 + hours);
}

TEST(Environment, IsAChineseWindows10WithADisplay) {
  EXPECT_EQ(::GetACP(), 936u);
  ExpectHoursEastOfUtc(8);

  // The version calls tell a program without a manifest 6.2, so ask the registry.
  wchar_t product[64] = L"";
  DWORD size = sizeof(product);
  ::RegGetValueW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows NT\\CurrentVersion",
                 L"ProductName", RRF_RT_REG_SZ, nullptr, product, &size);
  EXPECT_NE(std::wstring(product).find(L"Windows 10"), std::wstring::npos) << product;

  const qxtest::TempFolder folder;
  qxtest::WriteBytes(folder / L"行情" / L"数据.txt", "x");
  EXPECT_EQ(qxtest::ReadBytes(folder / L"行情" / L"数据.txt"), "x");

  const HWND window = ::CreateWindowW(L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr,
                                      nullptr, nullptr, nullptr);
  EXPECT_TRUE(::DestroyWindow(window));
}

TEST(Environment, AFreshProcessTakesAnotherZoneAndCodePage) {
  if (!qxtest::InFreshProcess({.zone = "EST5EDT", .code_page = qxtest::CodePage::k1252})) return;
  EXPECT_EQ(::GetACP(), 1252u);
  ExpectHoursEastOfUtc(-5);
}

TEST(Environment, ACrashInAFreshProcessFailsTheCase) {
  if (qxtest::IsFreshProcess()) {
    ::RaiseFailFastException(nullptr, nullptr, 0);
  }
  EXPECT_NONFATAL_FAILURE(qxtest::InFreshProcess(), "failed in its fresh process");
}

TEST(Environment, ReadingPastAGuardedBufferCrashes) {
  qxtest::GuardedBuffer buffer;
  const volatile char* text = buffer.Place("abc").data();
  EXPECT_EQ(text[2], 'c');
  EXPECT_DEATH(static_cast<void>(+text[3]), "");
}

}  // namespace
