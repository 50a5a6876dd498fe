#include "qxutil/identity/device_info.h"

#include <cpuid.h>

#include <iterator>
#include <ostream>
#include <variant>

#include "base/answer_cache.h"
#include "files/system_text.h"
#include "identity/machine.h"
#include "identity/network_tables.h"
#include "identity/system_texts.h"
#include "identity/wmi_session.h"
#include "qxutil/base/windows_version.h"
#include "qxutil/identity/hard_disk_serial.h"
#include "qxutil/logmgr/log_statement.h"
#include "qxutil/strings/code_pages.h"
#include "qxutil/strings/string_printf.h"

namespace rav {
namespace {

using qx::detail::AdapterKinds;
using qx::detail::AnswerCache;
using qx::detail::WmiSession;

std::string GetDiskSerial() {
  std::string serial;
  MasterHardDiskSerial().GetSerialNo(serial);
  return serial;
}

std::string GetCpuIdText() {
  constexpr unsigned kSignatureLeaf = 1;
  unsigned eax, ebx, ecx, edx;
  __cpuid_count(kSignatureLeaf, 0, eax, ebx, ecx, edx);
  return qx::StringPrintf("%08X%08X", edx, eax);
}

std::string GetVersionText() {
  OSVERSIONINFOW version = {};
  version.dwOSVersionInfoSize = sizeof(version);
  if (!::GetVersionExW(&version)) return {};
  return qx::StringPrintf("%lu.%lu.%lu", version.dwMajorVersion, version.dwMinorVersion,
                          version.dwBuildNumber);
}

std::string GetNetBiosName() {
  char name[MAX_PATH];
  DWORD size = std::size(name);
  return ::GetComputerNameA(name, &size) ? name : "";
}

std::string GetSystemVolumeText() {
  const std::wstring folder = qx::detail::ReadSystemText<wchar_t>(::GetSystemDirectoryW);
  if (folder.empty()) return {};
  const std::wstring root = folder.substr(0, folder.find(L'\\') + 1);

  DWORD serial = 0;
  if (!::GetVolumeInformationW(root.c_str(), nullptr, 0, &serial, nullptr, nullptr, nullptr, 0)) {
    return {};
  }
  return qx::detail::VolumeSerialText(serial);
}

constexpr char kWmiQuery[] = "rav::GetDevInfoInterface::WmiQuery";

// Logs the failure and gives WmiQuery()'s result for it.
int WmiFailure(const char* message, HRESULT error) {
  FW_LOG(kInfo, kWmiQuery) << message << std::hex << static_cast<ULONG>(error);
  return 1;
}

}  // namespace

void GetDevInfoInterface::GetAllMAC(std::vector<MAC_INFO>& list) {
  static AnswerCache<std::vector<MAC_INFO>> cache;
  list = cache.Get([] { return qx::detail::CollectMacInfos(AdapterKinds::kAll); });
}

void GetDevInfoInterface::GetAllPhysicalMAC(std::vector<MAC_INFO>& list) {
  static AnswerCache<std::vector<MAC_INFO>> cache;
  list = cache.Get([] { return qx::detail::CollectMacInfos(AdapterKinds::kPhysical); });
}

std::string GetDevInfoInterface::GetFirstActiveMAC() {
  static AnswerCache<std::string> cache;
  return cache.Get([] { return qx::detail::FirstMac(AdapterKinds::kAll); });
}

std::string GetDevInfoInterface::GetFristEthernetMAC() {
  static AnswerCache<std::string> cache;
  return cache.Get([] { return qx::detail::FirstMac(AdapterKinds::kPhysical); });
}

std::string GetDevInfoInterface::GetHD() {
  static AnswerCache<std::string> cache;
  return cache.Get(GetDiskSerial);
}

std::string GetDevInfoInterface::GetIMEI() {
  static AnswerCache<std::string> cache;
  return cache.Get(GetDiskSerial);
}

std::string GetDevInfoInterface::GetCPU() {
  static AnswerCache<std::string> cache;
  return cache.Get(GetCpuIdText);
}

void GetDevInfoInterface::GetCurUseIngLIP(MAC_INFO& info) {
  qx::detail::DescribeDefaultRoute(info);
}

std::string GetDevInfoInterface::GetLIP() {
  static AnswerCache<std::string> cache;
  return cache.Get([] {
    const std::vector<std::string> addresses = qx::detail::ResolveOwnName();
    return addresses.empty() ? std::string() : addresses.front();
  });
}

std::vector<std::string> GetDevInfoInterface::getLocalHosts() {
  static AnswerCache<std::vector<std::string>> cache;
  return cache.Get(qx::detail::ResolveOwnName);
}

std::string GetDevInfoInterface::GetOSV() {
  static AnswerCache<std::string> cache;
  return cache.Get(GetVersionText);
}

std::string GetDevInfoInterface::GetOSVEx() {
  return qx::detail::ProductText(*qx::detail::OpenThisMachine(),
                                 qx::win::OSInfo::GetInstance()->architecture());
}

std::string GetDevInfoInterface::GetPCN() {
  static AnswerCache<std::string> cache;
  return cache.Get(GetNetBiosName);
}

std::string GetDevInfoInterface::GetVOL() {
  static AnswerCache<std::string> cache;
  return cache.Get(GetSystemVolumeText);
}

int GetDevInfoInterface::WmiQuery(const std::string& property, std::string& value) {
  WmiSession wmi;
  if (wmi.stopped_at() == WmiSession::Step::kCreateLocator) {
    return WmiFailure("Failed to create IWbemLocator object. Err code = 0x", wmi.error());
  }
  if (wmi.stopped_at() == WmiSession::Step::kConnect) {
    return WmiFailure("Could not connect. Error code = 0x", wmi.error());
  }
  FW_LOG(kInfo, kWmiQuery) << "Connected to ROOT\\CIMV2 WMI namespace";
  if (wmi.stopped_at() == WmiSession::Step::kSetProxyBlanket) {
    return WmiFailure("Could not set proxy blanket. Error code = 0x", wmi.error());
  }

  std::vector<qx::detail::WmiValue> results;
  const HRESULT error =
      wmi.Select(L"SELECT * FROM Win32_ComputerSystem", qx::SysUTF8ToWide(property).c_str(),
                 qx::detail::kAllResults, results);
  if (FAILED(error))
    return WmiFailure("Query for operating system name failed. Error code = 0x", error);

  for (const qx::detail::WmiValue& result : results) {
    if (const auto* text = std::get_if<std::wstring>(&result)) value = qx::SysWideToUTF8(*text);
    FW_LOG(kInfo, kWmiQuery) << fw::convert_util::UTF82string(property + "|" + value) << '\n';
  }
  return 0;
}

}  // namespace rav
