#pragma once

// The stored form of a position key: blocks of 8 bytes, then up to 7 bytes as they are. A block
// that begins with 4 equal bytes stands for a run of that byte, and ends with the run's length;
// any other block stands for itself. Forms sort bytewise as their keys do.

#include <cstddef>
#include <string>
#include <string_view>

namespace qx::detail {

std::string CompressPositionKey(std::string_view key);

/// The length of the key that any bytes stand for, found without building it.
size_t PositionKeyLength(std::string_view compressed);

/// As much of that key as lies in the `count` bytes from `start`. The rest is not built.
std::string ExpandPositionKey(std::string_view compressed, size_t start = 0,
                              size_t count = std::string::npos);

}  // namespace qx::detail
