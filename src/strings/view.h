#pragma once

// What the cores that serve both character widths have in common.

#include <string_view>
#include <type_traits>

namespace qx::detail {

/// A view parameter that takes no part in deducing `Char`, so strings and literals convert to it.
template <class Char>
using View = std::type_identity_t<std::basic_string_view<Char>>;

/// `text` up to its first zero unit.
constexpr std::string_view UntilNul(std::string_view text) {
  return text.substr(0, text.find('\0'));
}
constexpr std::wstring_view UntilNul(std::wstring_view text) {
  return text.substr(0, text.find(L'\0'));
}

/// True if `text` holds a zero unit, where a system call that takes it NUL-terminated would end it
/// and so read another, shorter name.
constexpr bool HoldsNul(std::string_view text) { return text.find('\0') != text.npos; }
constexpr bool HoldsNul(std::wstring_view text) { return text.find(L'\0') != text.npos; }

/// A predicate that is true for the units of `set`, which must outlive it.
template <class Char>
constexpr auto IsOneOf(View<Char> set) {
  return [set](Char c) { return set.find(c) != set.npos; };
}

}  // namespace qx::detail
