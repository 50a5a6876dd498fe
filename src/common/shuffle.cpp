#include "qxutil/common/shuffle.h"

#include <algorithm>
#include <random>

#include "qxutil/base/windows.h"

namespace fw::convert_util {

void RandomShuffle(std::vector<std::string>& list) {
  FILETIME now;
  ::GetSystemTimeAsFileTime(&now);
  std::ranges::shuffle(list, std::mt19937(now.dwLowDateTime));
}

}  // namespace fw::convert_util
