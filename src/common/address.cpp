#include "qxutil/common/address.h"

#include <string_view>

#include "qxutil/strings/number_conversions.h"

namespace fw::convert_util {

bool ParseAddr(const std::string& address, std::string& host, int& port) {
  const size_t colon = address.rfind(':');
  if (colon == address.npos) return false;
  // The port goes first because `host` may be `address`.
  qx::StringToInt(std::string_view(address).substr(colon + 1), &port);
  host = address.substr(0, colon);
  return true;
}

}  // namespace fw::convert_util
