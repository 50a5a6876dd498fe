#include "identity/adapters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <list>
#include <string>
#include <vector>

#include "fake_machine.h"

namespace qx::detail {
namespace {

using Texts = std::vector<std::string>;

constexpr BYTE kAddress[] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0xFE};
constexpr char kAddressText[] = "001A2B3C4DFE";

class Adapters : public testing::Test {
 protected:
  IP_ADAPTER_ADDRESSES& Add(const char* name, IFTYPE type, ULONG address_size = 6) {
    IP_ADAPTER_ADDRESSES adapter = {};
    adapter.AdapterName = const_cast<char*>(name);
    adapter.IfType = type;
    adapter.OperStatus = IfOperStatusDown;
    adapter.PhysicalAddressLength = address_size;
    std::memcpy(adapter.PhysicalAddress, kAddress, sizeof(kAddress));
    IP_ADAPTER_ADDRESSES* const previous = list_.empty() ? nullptr : &list_.back();
    list_.push_back(adapter);
    if (previous) previous->Next = &list_.back();
    return list_.back();
  }

  void Register(const std::wstring& number, const wchar_t* name, std::optional<DWORD> bits) {
    machine_.texts[class_key_ + L"\\" + number + L":NetCfgInstanceId"] = name;
    if (bits) machine_.numbers[class_key_ + L"\\" + number + L":Characteristics"] = *bits;
  }

  Texts Names(AdapterKinds kinds) {
    Texts names;
    for (const auto& info : SelectAdapters(&list_.front(), kinds, machine_)) {
      names.push_back(info.adapterName);
    }
    return names;
  }

  const std::wstring class_key_ =
      LR"(SYSTEM\CurrentControlSet\Control\Class\{4D36E972-E325-11CE-BFC1-08002BE10318})";
  std::list<IP_ADAPTER_ADDRESSES> list_;
  FakeMachine machine_;
};

TEST_F(Adapters, PhysicalOnesNeedTheRightTypeAndTheRegistrysWord) {
  Add("tunnel", IF_TYPE_ETHERNET_CSMACD, 8);
  Add("virtual", IF_TYPE_ETHERNET_CSMACD);
  Add("wireless", IF_TYPE_IEEE80211);
  Add("modem", IF_TYPE_PPP);
  Add("wired", IF_TYPE_ETHERNET_CSMACD);
  Add("beyond", IF_TYPE_ETHERNET_CSMACD);
  Register(L"0000", L"tunnel", 0x4);
  Register(L"0001", L"virtual", 0x81);
  Register(L"0002", L"wired", std::nullopt);
  Register(L"0003", L"WIRELESS", 0x84);
  Register(L"0005", L"modem", 0x4);
  Register(L"0010", L"wired", 0x4);
  Register(L"0011", L"beyond", 0x4);

  EXPECT_EQ(Names(AdapterKinds::kAll), (Texts{"virtual", "wireless", "modem", "wired", "beyond"}));
  EXPECT_EQ(Names(AdapterKinds::kPhysical), (Texts{"wireless", "wired", "beyond"}));
  machine_.subkey_counts[class_key_] = 11;
  EXPECT_EQ(Names(AdapterKinds::kPhysical), (Texts{"wireless", "wired"}));
}

TEST_F(Adapters, AddressesHaveNoPortOrZoneAndNeedNoSocketStartUp) {
  sockaddr_in four = {AF_INET, /*port=*/80, {{{192, 168, 1, 20}}}, {}};
  sockaddr_in6 six = {};
  six.sin6_family = AF_INET6;
  six.sin6_addr = {{{0xFE, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x12, 0xAB}}};
  six.sin6_scope_id = 7;
  sockaddr other = {AF_IPX, {}};

  IP_ADAPTER_UNICAST_ADDRESS unicast[3] = {};
  unicast[0].Address.lpSockaddr = reinterpret_cast<sockaddr*>(&six);
  unicast[0].Next = &unicast[1];
  unicast[1].Address.lpSockaddr = &other;
  unicast[1].Next = &unicast[2];
  unicast[2].Address.lpSockaddr = reinterpret_cast<sockaddr*>(&four);
  wchar_t description[] = L"网卡";
  IP_ADAPTER_ADDRESSES& adapter = Add("wireless", IF_TYPE_IEEE80211);
  adapter.FirstUnicastAddress = unicast;
  adapter.Description = description;

  const rav::MAC_INFO info = SelectAdapters(&adapter, AdapterKinds::kAll, machine_).at(0);
  EXPECT_EQ(info.mac, kAddressText);
  EXPECT_EQ(info.ifType, 71u);
  EXPECT_EQ(info.description, "\xCD\xF8\xBF\xA8");
  EXPECT_EQ(info.ips, (Texts{"fe80::12ab", "", "192.168.1.20"}));
}

MIB_IPFORWARDROW Route(DWORD index, DWORD metric, DWORD protocol = MIB_IPPROTO_NETMGMT) {
  MIB_IPFORWARDROW route = {};
  route.dwForwardIfIndex = index;
  route.dwForwardMetric1 = metric;
  route.dwForwardProto = protocol;
  return route;
}

TEST(DefaultRoute, IsTheFirstOfTheCheapestConfiguredOnes) {
  std::vector routes = {Route(1, 1), Route(2, 1), Route(3, 1, MIB_IPPROTO_LOCAL),
                        Route(4, 0x7FFFFFFF), Route(5, 0xFFFFFFFF)};
  routes[0].dwForwardDest = 10;
  routes[1].dwForwardMask = 0x80;
  EXPECT_EQ(FindDefaultRouteInterface(routes), std::nullopt);

  routes.insert(routes.end(), {Route(6, 25), Route(7, 10), Route(8, 10)});
  EXPECT_EQ(FindDefaultRouteInterface(routes), 7u);
}

TEST(DefaultRoute, IsDescribedByTheLastAddressAndTheAdapterOfItsInterface) {
  const MIB_IPADDRROW addresses[] = {{0x0100000A, 7, 0, 0, 0, 0, 0},
                                     {0x0200000A, 7, 0, 0, 0, 0, 0},
                                     {0x0300000A, 8, 0, 0, 0, 0, 0}};
  EXPECT_EQ(GetInterfaceIpText(addresses, 7), "10.0.0.2");
  EXPECT_EQ(GetInterfaceIpText(addresses, 9), "");

  IP_ADAPTER_INFO adapters[2] = {};
  adapters[0].Next = &adapters[1];
  adapters[1].Index = 7;
  adapters[1].Type = IF_TYPE_PPP;
  std::strcpy(adapters[1].AdapterName, "name");
  std::strcpy(adapters[1].Description, "description");
  std::memcpy(adapters[1].Address, kAddress, sizeof(kAddress));

  rav::MAC_INFO info;
  DescribeAdapter(adapters, 7, info);
  DescribeAdapter(adapters, 9, info);
  EXPECT_EQ((Texts{info.mac, info.adapterName, info.description}),
            (Texts{kAddressText, "name", "description"}));
  EXPECT_EQ(info.ifType, DWORD{IF_TYPE_PPP});
}

}  // namespace
}  // namespace qx::detail
