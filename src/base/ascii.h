#pragma once

// ASCII classes and case for units of any width. Unlike <cctype> and <cwctype> these ignore the
// locale and are defined for every value. They are objects so that algorithms can take them:
//
//   std::ranges::all_of(text, IsAsciiDigit)

#include <algorithm>
#include <concepts>
#include <string_view>
#include <type_traits>

namespace qx::detail {

inline constexpr auto IsAscii = []<std::integral Char>(Char c) {
  return static_cast<std::make_unsigned_t<Char>>(c) <= 0x7F;
};
inline constexpr auto IsAsciiDigit = [](std::integral auto c) { return c >= '0' && c <= '9'; };
inline constexpr auto IsAsciiUpper = [](std::integral auto c) { return c >= 'A' && c <= 'Z'; };
inline constexpr auto IsAsciiLower = [](std::integral auto c) { return c >= 'a' && c <= 'z'; };
inline constexpr auto IsAsciiAlpha = [](std::integral auto c) {
  return IsAsciiUpper(c) || IsAsciiLower(c);
};
inline constexpr auto IsAsciiAlphanumeric = [](std::integral auto c) {
  return IsAsciiAlpha(c) || IsAsciiDigit(c);
};

/// One of "\t\n\v\f\r ".
inline constexpr auto IsAsciiWhitespace = [](std::integral auto c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
};

inline constexpr auto ToAsciiLower = []<std::integral Char>(Char c) {
  return IsAsciiUpper(c) ? static_cast<Char>(c - 'A' + 'a') : c;
};
inline constexpr auto ToAsciiUpper = []<std::integral Char>(Char c) {
  return IsAsciiLower(c) ? static_cast<Char>(c - 'a' + 'A') : c;
};

constexpr bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, {}, ToAsciiLower, ToAsciiLower);
}
constexpr bool EqualsIgnoringAsciiCase(std::wstring_view a, std::wstring_view b) {
  return std::ranges::equal(a, b, {}, ToAsciiLower, ToAsciiLower);
}

}  // namespace qx::detail
