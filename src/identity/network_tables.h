#pragma once

#include <string>
#include <vector>

#include "identity/adapters.h"
#include "qxutil/identity/mac_info.h"

namespace qx::detail {

/// SelectAdapters() on this machine's adapters.
std::vector<rav::MAC_INFO> CollectMacInfos(AdapterKinds kinds);

/// The hardware address of the first of those, or an empty text.
std::string FirstMac(AdapterKinds kinds);

/// The work of rav::GetDevInfoInterface::GetCurUseIngLIP().
void DescribeDefaultRoute(rav::MAC_INFO& info);

/// The IPv4 addresses that the host's own name resolves to.
std::vector<std::string> ResolveOwnName();

}  // namespace qx::detail
