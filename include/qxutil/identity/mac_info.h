#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rav {

/// One network adapter.
struct MAC_INFO {
  std::string mac;               ///< The hardware address as 12 upper-case hexadecimal digits.
  std::string adapterName;       ///< The instance GUID, in braces.
  uint32_t ifType = 0;           ///< An IF_TYPE_ number: 6 is Ethernet and 71 wireless.
  std::string description;       ///< In code page 936.
  std::vector<std::string> ips;  ///< Unicast IPv4 and IPv6 addresses, with no port or zone.
};

}  // namespace rav
