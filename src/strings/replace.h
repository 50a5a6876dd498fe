#pragma once

// The library's replace and remove loops.

#include <cstddef>
#include <string>
#include <utility>

#include "strings/split.h"
#include "strings/view.h"

namespace qx::detail {

/// Replaces every `from` by `to`, left to right, and returns how many there were. Allocates at most
/// once. `from` and `to` may point into `text`.
template <class Char>
size_t ReplaceAll(std::basic_string<Char>& text, View<Char> from, View<Char> to) {
  size_t pieces = CountPieces<Char>(text, from);
  const size_t count = pieces - 1;
  if (count == 0) return 0;

  std::basic_string<Char> result;
  result.reserve(text.size() - count * from.size() + count * to.size());
  ForEachPiece<Char>(text, from, [&](View<Char> piece) {
    result += piece;
    if (--pieces > 0) result += to;
  });
  text = std::move(result);
  return count;
}

/// What is left of `text` when its first `part` is removed again and again until there is none.
template <class Char>
std::basic_string<Char> RemoveRepeatedly(View<Char> text, View<Char> part) {
  if (part.empty()) return std::basic_string<Char>(text);

  // What is kept never holds `part`, so the next occurrence can only end at the newest unit. That
  // makes one pass enough, however deeply the occurrences nest.
  std::basic_string<Char> kept;
  kept.reserve(text.size());
  for (const Char c : text) {
    kept.push_back(c);
    if (c == part.back() && kept.ends_with(part)) kept.resize(kept.size() - part.size());
  }
  return kept;
}

}  // namespace qx::detail
