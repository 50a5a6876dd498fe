#pragma once

#include <string_view>

namespace qx::detail {

/// What follows the last slash or backslash of a path such as __FILE__; all of it if it has none.
constexpr std::string_view SourceFileName(std::string_view path) {
  return path.substr(path.find_last_of("\\/") + 1);
}

}  // namespace qx::detail
