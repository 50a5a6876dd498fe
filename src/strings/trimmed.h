#pragma once

// Trimming without a copy. Every result is a view into the argument.

#include <string_view>

#include "base/ascii.h"
#include "qxutil/strings/trim.h"

namespace qx::detail {

/// White space as TrimWhitespace() documents it.
constexpr bool IsWhitespace(char c) { return IsAsciiWhitespace(c); }
constexpr bool IsWhitespace(wchar_t c) {
  constexpr std::wstring_view kBeyondAscii =
      L"\x0085\x00A0\x1680\x180E\x2000\x2001\x2002\x2003\x2004\x2005\x2006\x2007\x2008\x2009\x200A"
      L"\x200C\x2028\x2029\x202F\x205F\x3000";
  return IsAscii(c) ? IsAsciiWhitespace(c) : kBeyondAscii.find(c) != kBeyondAscii.npos;
}

/// `text` without the units at `positions` for which `unwanted` is true.
template <class Char, class Predicate>
constexpr std::basic_string_view<Char> Trimmed(std::basic_string_view<Char> text,
                                               TrimPositions positions, Predicate unwanted) {
  if (positions & TRIM_LEADING) {
    while (!text.empty() && unwanted(text.front())) text.remove_prefix(1);
  }
  if (positions & TRIM_TRAILING) {
    while (!text.empty() && unwanted(text.back())) text.remove_suffix(1);
  }
  return text;
}

/// `text` without the white space at both ends.
template <class Char>
constexpr std::basic_string_view<Char> Trimmed(std::basic_string_view<Char> text) {
  return Trimmed(text, TRIM_ALL, [](Char c) { return IsWhitespace(c); });
}

}  // namespace qx::detail
