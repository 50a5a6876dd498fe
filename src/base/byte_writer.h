#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <concepts>

namespace qx::detail {

/// All the bytes of `value`, most significant first.
template <std::integral Integer>
constexpr std::array<char, sizeof(Integer)> BigEndianBytes(Integer value) {
  auto bytes = std::bit_cast<std::array<char, sizeof(Integer)>>(value);
  if constexpr (std::endian::native == std::endian::little) std::ranges::reverse(bytes);
  return bytes;
}

}  // namespace qx::detail
