#pragma once

#include <string>
#include <string_view>

#include "qxutil/base/windows.h"

namespace qx::detail {

/// The GUID's five groups of upper-case hexadecimal digits, with `separator` between them.
std::string FormatGuid(const GUID& guid, std::string_view separator);

}  // namespace qx::detail
