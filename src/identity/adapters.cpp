#include "identity/adapters.h"

#include <cstddef>

#include "base/ascii.h"
#include "qxutil/strings/code_pages.h"
#include "qxutil/strings/hex.h"
#include "qxutil/strings/string_printf.h"

namespace qx::detail {
namespace {

constexpr size_t kMacSize = 6;

// The NCF_ bits that the adapter's driver declares; 0 if they are not found.
DWORD QueryAdapterCharacteristics(const std::string& name, Machine& machine) {
  constexpr wchar_t kAdapterClass[] =
      LR"(SYSTEM\CurrentControlSet\Control\Class\{4D36E972-E325-11CE-BFC1-08002BE10318})";
  constexpr DWORD kAssumedSubkeys = 100;
  if (name.empty()) return 0;

  // Counting misses the last keys if the numbers have gaps. Finding those would change which
  // address is a machine's first, and peers have stored it.
  const std::wstring wide_name = SysNativeMBToWide(name);
  const DWORD count = machine.CountSubkeys(kAdapterClass).value_or(kAssumedSubkeys);
  for (unsigned i = 0; i < count; ++i) {
    const std::wstring key = kAdapterClass + StringPrintf(L"\\%04u", i);
    const auto instance = machine.ReadText(key, L"NetCfgInstanceId");
    if (!instance || !EqualsIgnoringAsciiCase(*instance, wide_name)) continue;
    if (const auto bits = machine.ReadNumber(key, L"Characteristics")) return *bits;
  }
  return 0;
}

bool IsPhysical(const IP_ADAPTER_ADDRESSES& adapter, Machine& machine) {
  constexpr DWORD kPhysicalBit = 0x4;
  return (adapter.IfType == IF_TYPE_ETHERNET_CSMACD || adapter.IfType == IF_TYPE_IEEE80211) &&
         (QueryAdapterCharacteristics(adapter.AdapterName, machine) & kPhysicalBit) != 0;
}

std::string SocketAddressText(const sockaddr* address) {
  if (address->sa_family == AF_INET6) {
    return AddressText(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr);
  }
  return AddressText(address->sa_family, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr);
}

rav::MAC_INFO ToMacInfo(const IP_ADAPTER_ADDRESSES& adapter) {
  rav::MAC_INFO info;
  info.mac = HexEncode(adapter.PhysicalAddress, kMacSize);
  info.adapterName = adapter.AdapterName;
  info.ifType = adapter.IfType;
  if (adapter.Description) info.description = fw::convert_util::Unicode2ANSI(adapter.Description);
  for (const auto* unicast = adapter.FirstUnicastAddress; unicast; unicast = unicast->Next) {
    info.ips.push_back(SocketAddressText(unicast->Address.lpSockaddr));
  }
  return info;
}

}  // namespace

std::string AddressText(int family, const void* address) {
  char text[INET6_ADDRSTRLEN];
  return ::inet_ntop(family, address, text, sizeof(text)) ? text : "";
}

std::vector<rav::MAC_INFO> SelectAdapters(const IP_ADAPTER_ADDRESSES* first, AdapterKinds kinds,
                                          Machine& machine) {
  std::vector<rav::MAC_INFO> list;
  for (const auto* adapter = first; adapter; adapter = adapter->Next) {
    if (adapter->PhysicalAddressLength != kMacSize) continue;
    if (kinds == AdapterKinds::kPhysical && !IsPhysical(*adapter, machine)) continue;
    list.push_back(ToMacInfo(*adapter));
  }
  return list;
}

std::optional<DWORD> FindDefaultRouteInterface(std::span<const MIB_IPFORWARDROW> routes) {
  constexpr DWORD kUnusableMetric = 0x7FFFFFFF;
  std::optional<DWORD> index;
  DWORD best_metric = kUnusableMetric;
  for (const MIB_IPFORWARDROW& route : routes) {
    if (route.dwForwardDest == INADDR_ANY && route.dwForwardMask == 0 &&
        route.dwForwardProto == MIB_IPPROTO_NETMGMT && route.dwForwardMetric1 < best_metric) {
      best_metric = route.dwForwardMetric1;
      index = route.dwForwardIfIndex;
    }
  }
  return index;
}

std::string GetInterfaceIpText(std::span<const MIB_IPADDRROW> addresses, DWORD index) {
  std::string text;
  for (const MIB_IPADDRROW& row : addresses) {
    if (row.dwIndex == index) text = AddressText(AF_INET, &row.dwAddr);
  }
  return text;
}

void DescribeAdapter(const IP_ADAPTER_INFO* first, DWORD index, rav::MAC_INFO& info) {
  const IP_ADAPTER_INFO* adapter = first;
  while (adapter && adapter->Index != index) adapter = adapter->Next;
  if (!adapter) return;
  info.mac = HexEncode(adapter->Address, kMacSize);
  info.adapterName = adapter->AdapterName;
  info.ifType = adapter->Type;
  info.description = adapter->Description;
}

}  // namespace qx::detail
