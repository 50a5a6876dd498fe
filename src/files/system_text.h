#pragma once

#include <string>

#include "qxutil/base/windows.h"

namespace qx::detail {

/// The text, of any length, from a call `fill(buffer, capacity)` of the kind that returns the
/// length it wrote, the capacity it needs if that is more, or 0 on failure, which gives "".
template <class Char, class Fill>
std::basic_string<Char> ReadSystemText(Fill fill) {
  std::basic_string<Char> text(MAX_PATH, Char());
  for (;;) {
    const DWORD capacity = static_cast<DWORD>(text.size());
    const DWORD length = fill(text.data(), capacity);
    text.resize(length == capacity ? length + 1 : length);
    if (length < capacity) return text;
  }
}

}  // namespace qx::detail
