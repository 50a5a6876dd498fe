#pragma once

// The library's splitter and tokenizer. Pieces that are views point into the text.

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

#include "strings/view.h"

namespace qx::detail {

/// Calls `visit` with what lies before, between and after the occurrences of `separator`, so at
/// least once. Occurrences do not overlap, and an empty separator has none.
template <class Char, class Visitor>
void ForEachPiece(View<Char> text, View<Char> separator, Visitor visit) {
  if (!separator.empty()) {
    for (size_t end; (end = text.find(separator)) != text.npos;) {
      visit(text.substr(0, end));
      text.remove_prefix(end + separator.size());
    }
  }
  visit(text);
}

/// How many pieces ForEachPiece() visits.
template <class Char>
size_t CountPieces(View<Char> text, View<Char> separator) {
  size_t count = 0;
  ForEachPiece<Char>(text, separator, [&](View<Char>) { ++count; });
  return count;
}

/// The pieces that ForEachPiece() visits.
template <class Char>
std::vector<std::basic_string_view<Char>> SplitAt(View<Char> text, View<Char> separator) {
  std::vector<std::basic_string_view<Char>> pieces;
  ForEachPiece<Char>(text, separator, [&](View<Char> piece) { pieces.push_back(piece); });
  return pieces;
}

/// The runs of units for which `is_delimiter` is false, as a container of views or strings.
template <class Container, class Char, class Predicate>
Container Tokens(std::basic_string_view<Char> text, Predicate is_delimiter) {
  Container tokens;
  const Char* const end = text.data() + text.size();
  for (const Char* start = text.data();
       (start = std::find_if_not(start, end, is_delimiter)) != end;) {
    const Char* const stop = std::find_if(start, end, is_delimiter);
    tokens.emplace_back(start, static_cast<size_t>(stop - start));
    start = stop;
  }
  return tokens;
}

}  // namespace qx::detail
