#pragma once

// The choice of a short prefix which, with `suffix` after it, makes a key that sorts in a wanted
// place. The choices end up in stored keys, so they must not change.
// Invalid or unordered arguments are safe, and give a prefix of no meaning.

#include <string>
#include <string_view>

namespace qx::detail {

std::string PrefixBelow(std::string_view key, std::string_view suffix);
std::string PrefixAbove(std::string_view key, std::string_view suffix);
std::string PrefixBetween(std::string_view low, std::string_view high, std::string_view suffix);

}  // namespace qx::detail
