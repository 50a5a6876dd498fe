#pragma once

// The forgiving readers and writers behind QXCommon, QXOption and the amount texts.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "strings/split.h"
#include "strings/view.h"

namespace qx::detail {

/// The pieces between any of the `delimiters`, without the empty ones.
inline std::vector<std::string> SplitByAnyOf(std::string_view text, std::string_view delimiters) {
  return Tokens<std::vector<std::string>>(text, IsOneOf<char>(delimiters));
}

/// The number that `text` begins with, or 0. It is hexadecimal after "0x", but not after "0X".
inline int64_t HexAwareToInt64(const std::string& text) {
  return std::strtoll(text.c_str(), nullptr, text.starts_with("0x") ? 16 : 10);
}

/// The low 32 bits of the same.
inline int HexAwareToInt(const std::string& text) {
  return static_cast<int>(HexAwareToInt64(text));
}

/// `number` without the zeros that end its decimals, and without the point if that is then last.
/// The first character always stays.
template <class Char>
constexpr std::basic_string_view<Char> WithoutTrailingZeros(View<Char> number) {
  if (number.find('.') == number.npos) return number;
  while (number.ends_with('0')) number.remove_suffix(1);
  if (number.size() > 1 && number.ends_with('.')) number.remove_suffix(1);
  return number;
}

}  // namespace qx::detail
