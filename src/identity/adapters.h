#pragma once

// What the IP helper's tables say. network_tables.h fetches them.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "identity/machine.h"
#include "qxutil/identity/mac_info.h"

// After <winsock2.h>, without which they leave out most of their records.
#include <iphlpapi.h>
#include <ws2tcpip.h>

namespace qx::detail {

enum class AdapterKinds { kAll, kPhysical };

/// An `in_addr` or `in6_addr` as text; empty for any other family. Needs no WSAStartup().
std::string AddressText(int family, const void* address);

/// The adapters of those kinds that have a 6-byte hardware address, from the list at `first` and in
/// its order. The registry of `machine` says which are physical.
std::vector<rav::MAC_INFO> SelectAdapters(const IP_ADAPTER_ADDRESSES* first, AdapterKinds kinds,
                                          Machine& machine);

/// The interface of the configured default route with the lowest metric; the first wins a tie.
std::optional<DWORD> FindDefaultRouteInterface(std::span<const MIB_IPFORWARDROW> routes);

/// The last address of that interface, or an empty text.
std::string GetInterfaceIpText(std::span<const MIB_IPADDRROW> addresses, DWORD index);

/// Fills all but `info.ips` from the adapter with that index, if the list at `first` has one.
void DescribeAdapter(const IP_ADAPTER_INFO* first, DWORD index, rav::MAC_INFO& info);

}  // namespace qx::detail
