#pragma once

#include <string>

#include "qxutil/base/export.h"

namespace fw::convert_util {

/// Splits "host:port" at its last ':'. False, with nothing written, if there is none. The port is
/// the number that follows, unchecked: "host:" succeeds with port 0.
QX_API bool ParseAddr(const std::string& address, std::string& host, int& port);

}  // namespace fw::convert_util
