#pragma once

#include <cstddef>

namespace qx::detail {

inline constexpr size_t kBlowfishBlockSize = 8;

/// Only this many bytes at the start of a key make a difference.
inline constexpr size_t kBlowfishMaxKeyLength = 72;

}  // namespace qx::detail
