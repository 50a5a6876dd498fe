#include "db/position_prefixes.h"

#include <algorithm>
#include <utility>

namespace qx::detail {
namespace {

enum class Side { kBelow, kAbove };

constexpr int kByteValues = 256;

int ByteAt(std::string_view bytes, size_t index) {
  return index < bytes.size() ? static_cast<unsigned char>(bytes[index]) : 0;
}

char Halfway(int low, int high) { return static_cast<char>(low + (high - low) / 2); }

// The two sides mirror each other. The "edge" is the byte that nothing lies beyond on that side,
// and of two keys the one that begins with more edge bytes lies further out.
std::string PrefixBeyond(std::string_view key, std::string_view suffix, Side side) {
  const bool below = side == Side::kBelow;
  const char edge = below ? '\x00' : '\xFF';
  const size_t key_edges = std::min(key.find_first_not_of(edge), key.size());
  const size_t suffix_edges = std::min(suffix.find_first_not_of(edge), suffix.size());
  if (suffix_edges > key_edges) return {};

  const size_t to_draw_level = key_edges - suffix_edges;
  const int order = suffix.substr(suffix_edges).compare(key.substr(key_edges));
  if (below ? order < 0 : order > 0) return std::string(to_draw_level, edge);
  if (suffix_edges > 1) return std::string(to_draw_level + 1, edge);

  const int byte = ByteAt(key, key_edges);
  return std::string(key_edges, edge) + (below ? Halfway(0, byte) : Halfway(byte, kByteValues));
}

// For keys whose first bytes differ.
std::string PrefixAtFork(std::string_view low, std::string_view high, std::string_view suffix) {
  const int low_byte = ByteAt(low, 0);
  const int high_byte = ByteAt(high, 0);
  if (high_byte - low_byte > 1) return {Halfway(low_byte, high_byte)};

  // No byte lies between them, so the new key follows one of the two a step further.
  std::string by_low = low.front() + PrefixAbove(low.substr(1), suffix);
  if (high.size() == 1) return by_low;
  std::string by_high = high.front() + PrefixBelow(high.substr(1), suffix);
  return std::move(by_high.size() < by_low.size() ? by_high : by_low);
}

}  // namespace

std::string PrefixBelow(std::string_view key, std::string_view suffix) {
  return PrefixBeyond(key, suffix, Side::kBelow);
}

std::string PrefixAbove(std::string_view key, std::string_view suffix) {
  return PrefixBeyond(key, suffix, Side::kAbove);
}

std::string PrefixBetween(std::string_view low, std::string_view high, std::string_view suffix) {
  std::string shared;
  while (suffix <= low || high <= suffix) {
    if (low.empty() || high.empty()) return shared + PrefixBelow(high, suffix);
    if (low.front() != high.front()) return shared + PrefixAtFork(low, high, suffix);
    shared += low.front();
    low.remove_prefix(1);
    high.remove_prefix(1);
  }
  return shared;
}

}  // namespace qx::detail
