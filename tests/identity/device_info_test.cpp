#include "qxutil/identity/device_info.h"

#include <gtest/gtest.h>
#include <intrin.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "fake_machine.h"
#include "identity/system_texts.h"
#include "qxutil/identity/hard_disk_serial.h"
#include "qxutil/strings/string_printf.h"
#include "qxutil/strings/utf_conversions.h"
#include "qxutil/win/registry.h"
#include "support/all_at_once.h"
#include "support/framework_log.h"
#include "support/fresh_process.h"
#include "support/import_hook.h"
#include "support/private_registry.h"

// After <windows.h>, which it needs.
#include <objbase.h>

namespace qx::detail {
namespace {

using Info = rav::GetDevInfoInterface;
using qxtest::LogLines;

const std::string kDotted = R"(\d+\.\d+\.\d+\.\d+)";
const std::string kMac = "[0-9A-F]{12}";

testing::AssertionResult Matches(const std::string& text, const std::string& pattern) {
  return testing::AssertionResult(std::regex_match(text, std::regex(pattern)))
         << '"' << text << "\" against " << pattern;
}

TEST(SystemTexts, AVolumeSerialHasTwoGroupsFromFiveDigitsOn) {
  EXPECT_EQ(VolumeSerialText(0), "0");
  EXPECT_EQ(VolumeSerialText(0xABC), "ABC");
  EXPECT_EQ(VolumeSerialText(0xFFFF), "FFFF");
  EXPECT_EQ(VolumeSerialText(0x10005), "0001-0005");
  EXPECT_EQ(VolumeSerialText(0xF234ABCD), "F234-ABCD");
}

TEST(SystemTexts, TheProductHasNoSpacesAndEndsInTheArchitecture) {
  FakeMachine machine;
  EXPECT_EQ(ProductText(machine, win::kArchitectureX86), "UnkownOSX86");
  machine.texts[LR"(SOFTWARE\Microsoft\Windows NT\CurrentVersion:ProductName)"] = L"Windows 10 版";
  EXPECT_EQ(ProductText(machine, win::kArchitectureIa64), "Windows10\xB0\xE6X64");
  EXPECT_EQ(ProductText(machine, win::kArchitectureOther), "Windows10\xB0\xE6Xxx");
}

// What a machine may lack, such as a network, is allowed to be empty.
TEST(DeviceInfo, ConcurrentFirstCallersGetTheSameWellFormedAnswers) {
  const struct {
    std::string (*query)();
    std::string pattern;
  } rows[] = {
      {Info::GetHD, "[^ ]*"},
      {Info::GetIMEI, "[^ ]*"},
      {Info::GetCPU, "[0-9A-F]{16}"},
      {Info::GetFirstActiveMAC, "|" + kMac},
      {Info::GetFristEthernetMAC, "|" + kMac},
      {Info::GetLIP, "|" + kDotted},
      {Info::GetOSV, R"(\d+\.\d+\.\d{4,})"},
      {Info::GetOSVEx, "[^ ]*Windows[^ ]*X64"},
      {Info::GetPCN, ".{1,15}"},
      {Info::GetVOL, "[0-9A-F]{1,4}|[0-9A-F]{4}-[0-9A-F]{4}"},
  };
  for (const auto& row : rows) {
    const std::vector<std::string> answers = qxtest::AllAtOnce(row.query);
    EXPECT_TRUE(Matches(answers.front(), row.pattern));
    for (const std::string& answer : answers) EXPECT_EQ(answer, answers.front());
  }
  EXPECT_EQ(Info::GetIMEI(), Info::GetHD());

  const std::vector<std::string> hosts = Info::getLocalHosts();
  EXPECT_EQ(hosts.empty() ? "" : hosts.front(), Info::GetLIP());
}

TEST(DeviceInfo, TheProcessorsFeaturesComeBeforeItsSignature) {
  int registers[4];
  __cpuid(registers, 1);
  EXPECT_EQ(Info::GetCPU(), StringPrintf("%08X%08X", registers[3], registers[0]));
}

TEST(DeviceInfo, TheDefaultRoutesAddressIsAppendedAndIsOneOfItsAdapters) {
  rav::MAC_INFO route;
  Info::GetCurUseIngLIP(route);
  if (route.ips.empty()) GTEST_SKIP() << "no default route";
  Info::GetCurUseIngLIP(route);
  ASSERT_EQ(route.ips.size(), 2u);
  EXPECT_TRUE(Matches(route.ips[1], kDotted));

  std::vector<rav::MAC_INFO> all;
  Info::GetAllMAC(all);
  for (const rav::MAC_INFO& adapter : all) {
    if (adapter.adapterName != route.adapterName) continue;
    EXPECT_EQ(adapter.mac, route.mac);
    EXPECT_EQ(std::ranges::count(adapter.ips, route.ips[1]), 1);
  }
}

TEST(DeviceInfo, AnEmptyAnswerIsAskedAgainButAnyOtherIsKept) {
  if (!qxtest::InFreshProcess()) return;
  std::vector<rav::MAC_INFO> list;
  MasterHardDiskSerial().GetAllMAC(list);
  constexpr uint32_t kEthernet = 6;
  const auto found = std::ranges::find(list, kEthernet, &rav::MAC_INFO::ifType);
  if (found == list.end()) GTEST_SKIP() << "no Ethernet adapter";
  const rav::MAC_INFO adapter = *found;

  const qxtest::PrivateRegistry registry(HKEY_LOCAL_MACHINE);
  EXPECT_EQ(Info::GetFristEthernetMAC(), "");
  Info::GetAllPhysicalMAC(list);
  EXPECT_TRUE(list.empty());

  win::RegKey key(
      HKEY_LOCAL_MACHINE,
      LR"(SYSTEM\CurrentControlSet\Control\Class\{4D36E972-E325-11CE-BFC1-08002BE10318}\0000)",
      KEY_WRITE);
  key.WriteValue(L"NetCfgInstanceId", ASCIIToWide(adapter.adapterName).c_str());
  key.WriteValue(L"Characteristics", DWORD{0x84});
  EXPECT_EQ(Info::GetFristEthernetMAC(), adapter.mac);
  Info::GetAllPhysicalMAC(list);
  EXPECT_EQ(list.size(), 1u);

  key.DeleteValue(L"Characteristics");
  EXPECT_EQ(Info::GetFristEthernetMAC(), adapter.mac);
  std::string fresh = "stale";
  EXPECT_FALSE(MasterHardDiskSerial().GetFristEthernetMac(fresh));
  EXPECT_EQ(fresh, "");
}

TEST(DeviceInfo, WmiQueryNeedsTheCallersComAndReadsOnlyTexts) {
  qxtest::FrameworkLog log;
  const std::string prefix = "INFO rav::GetDevInfoInterface::WmiQuery|";
  std::string value = "old";
  EXPECT_EQ(Info::WmiQuery("Name", value), 1);
  EXPECT_EQ(log.Take(),
            LogLines{prefix + "Failed to create IWbemLocator object. Err code = 0x800401f0"});

  ASSERT_EQ(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
  EXPECT_EQ(Info::WmiQuery("NoSuchProperty", value), 0);
  EXPECT_EQ(Info::WmiQuery("NumberOfProcessors", value), 0);
  EXPECT_EQ(value, "old");
  log.Take();
  EXPECT_EQ(Info::WmiQuery("Name", value), 0);
  EXPECT_EQ(value, Info::GetPCN());
  EXPECT_EQ(log.Take(), (LogLines{prefix + "Connected to ROOT\\CIMV2 WMI namespace",
                                  prefix + "Name|" + value + "\n"}));

  const qxtest::ImportHook refusal(
      "CoSetProxyBlanket", +[] { return E_ACCESSDENIED; });
  EXPECT_EQ(Info::WmiQuery("Name", value), 1);
  EXPECT_EQ(log.Take().at(1), prefix + "Could not set proxy blanket. Error code = 0x80070005");
  ::CoUninitialize();
}

BOOL AnswerWithDescriptor(HANDLE, DWORD, void*, DWORD, void* reply, DWORD size, DWORD*,
                          OVERLAPPED*) {
  return Descriptor("DEVICE1").copy(static_cast<char*>(reply), size) > 0;
}

TEST(HardDiskSerial, PassesOnTheDevicesAnswerAndKeepsItsLastComplaint) {
  MasterHardDiskSerial disks;
  wchar_t message[256];
  EXPECT_EQ(disks.GetErrorMessage(message), -1);

  std::string serial;
  {
    const qxtest::ImportHook refusal(
        "DeviceIoControl", +[] { return FALSE; });
    disks.GetSerialNo(serial);
  }
  const qxtest::ImportHook answer("DeviceIoControl", AnswerWithDescriptor);
  disks.GetSerialNo(serial);
  EXPECT_EQ(serial, "DEVICE1");
  ASSERT_EQ(disks.GetErrorMessage(message), 0);
  EXPECT_TRUE(Matches(WideToUTF8(message), "93 .* No device found at .*"));
}

TEST(HardDiskSerial, LeavesComAsItFoundIt) {
  MasterHardDiskSerial disks;
  std::string serial;
  EXPECT_EQ(disks.GetSerialNo(serial), 0);
  std::vector<std::string> collected;
  disks.GetSystemSerialNo(collected);
  EXPECT_EQ(collected.empty() ? "" : collected.front(), serial);
  std::vector<std::string> reported;
  disks.GetSerialNo(reported);
  EXPECT_FALSE(reported.empty());

  ASSERT_EQ(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
  disks.GetSerialNo(collected);
  EXPECT_EQ(collected, reported);
  EXPECT_EQ(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_FALSE);
  ::CoUninitialize();
  ::CoUninitialize();
}

}  // namespace
}  // namespace qx::detail
