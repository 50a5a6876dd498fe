#pragma once

#include <string>
#include <vector>

#include "qxutil/base/export.h"

namespace fw::convert_util {

/// Puts `list` into a random order. Each call is seeded from the clock, so the order can be
/// guessed, and calls within one tick of the clock make the same moves.
QX_API void RandomShuffle(std::vector<std::string>& list);

}  // namespace fw::convert_util
