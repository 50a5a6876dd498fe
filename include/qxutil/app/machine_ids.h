#pragma once

// Two short texts that describe the machine. Any thread may ask.

#include <string>

#include "qxutil/base/export.h"

namespace fw::system_util {

/// The first NetBIOS adapter's hardware address that is not all zeros, as 12 upper-case hexadecimal
/// digits, kept for the life of the process. Empty if there is none; the next call then asks again.
QX_API std::string GetNetWorkAddress();

/// The same as rav::GetDevInfoInterface::GetCPU().
QX_API std::string GetCpuId();

}  // namespace fw::system_util
