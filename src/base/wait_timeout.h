#pragma once

#include <algorithm>
#include <cstdint>

#include "qxutil/base/windows.h"

namespace qx::detail {

/// A count of milliseconds as the time-out of a Windows wait: a negative one does not wait, and one
/// too large for 32 bits waits without limit.
constexpr DWORD ToWaitTimeout(int64_t milliseconds) {
  return static_cast<DWORD>(std::clamp<int64_t>(milliseconds, 0, INFINITE));
}

}  // namespace qx::detail
