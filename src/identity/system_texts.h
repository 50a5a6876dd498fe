#pragma once

// The forms in which rav::GetDevInfoInterface gives facts about the system.

#include <cstdint>
#include <string>

#include "identity/machine.h"
#include "qxutil/base/windows_version.h"

namespace qx::detail {

/// "1234-ABCD"; below 0x10000, only the digits that are needed.
std::string VolumeSerialText(uint32_t serial);

/// The product name from the registry of `machine`, and the architecture: "Windows10ProX64".
std::string ProductText(Machine& machine, win::Architecture architecture);

}  // namespace qx::detail
