#include "identity/network_tables.h"

#include <memory>
#include <span>

namespace qx::detail {
namespace {

// Calls `fetch(table, &size)` with ever more room until the table fits: it can grow between two
// calls. The room is an array of `Table` only for its alignment. Null on failure.
template <class Table, class Fetch>
std::unique_ptr<Table[]> FetchTable(Fetch fetch) {
  for (ULONG size = sizeof(Table);;) {
    auto table = std::make_unique<Table[]>((size + sizeof(Table) - 1) / sizeof(Table));
    const DWORD result = fetch(table.get(), &size);
    if (result == NO_ERROR) return table;
    if (result != ERROR_BUFFER_OVERFLOW && result != ERROR_INSUFFICIENT_BUFFER) return nullptr;
  }
}

template <class Table>
auto RowsOf(const std::unique_ptr<Table[]>& table) {
  using Rows = decltype(std::span(table.get()->table, 0));
  return table ? Rows(table.get()->table, table.get()->dwNumEntries) : Rows();
}

class ScopedSockets {
 public:
  ScopedSockets() {
    WSADATA unused;
    started_ = ::WSAStartup(MAKEWORD(2, 2), &unused) == 0;
  }
  ScopedSockets(const ScopedSockets&) = delete;
  ScopedSockets& operator=(const ScopedSockets&) = delete;
  ~ScopedSockets() {
    if (started_) ::WSACleanup();
  }

  bool started() const { return started_; }

 private:
  bool started_;
};

}  // namespace

std::vector<rav::MAC_INFO> CollectMacInfos(AdapterKinds kinds) {
  const auto adapters = FetchTable<IP_ADAPTER_ADDRESSES>([](auto* table, ULONG* size) {
    return ::GetAdaptersAddresses(AF_UNSPEC, GAA_FLAG_INCLUDE_PREFIX | GAA_FLAG_INCLUDE_GATEWAYS,
                                  nullptr, table, size);
  });
  return SelectAdapters(adapters.get(), kinds, *OpenThisMachine());
}

std::string FirstMac(AdapterKinds kinds) {
  const std::vector<rav::MAC_INFO> list = CollectMacInfos(kinds);
  return list.empty() ? std::string() : list.front().mac;
}

void DescribeDefaultRoute(rav::MAC_INFO& info) {
  const auto routes = FetchTable<MIB_IPFORWARDTABLE>(
      [](auto* table, ULONG* size) { return ::GetIpForwardTable(table, size, /*bOrder=*/TRUE); });
  const std::optional<DWORD> index = FindDefaultRouteInterface(RowsOf(routes));
  if (!index) return;

  const auto addresses = FetchTable<MIB_IPADDRTABLE>(
      [](auto* table, ULONG* size) { return ::GetIpAddrTable(table, size, /*bOrder=*/FALSE); });
  info.ips.push_back(GetInterfaceIpText(RowsOf(addresses), *index));
  DescribeAdapter(FetchTable<IP_ADAPTER_INFO>(::GetAdaptersInfo).get(), *index, info);
}

std::vector<std::string> ResolveOwnName() {
  constexpr int kHostNameSize = 256;
  const ScopedSockets sockets;
  char name[kHostNameSize];
  if (!sockets.started() || ::gethostname(name, kHostNameSize) != 0) return {};
  const hostent* const host = ::gethostbyname(name);
  if (!host || host->h_addrtype != AF_INET) return {};

  std::vector<std::string> texts;
  for (char** address = host->h_addr_list; *address; ++address) {
    texts.push_back(AddressText(AF_INET, *address));
  }
  return texts;
}

}  // namespace qx::detail
