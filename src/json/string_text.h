#pragma once

// What the library alone may do with a string value's text.

#include <optional>
#include <string_view>

#include "qxutil/json/values.h"

namespace qx::detail {

struct StringValueText {
  /// A new value with `text` in the same block of memory: one allocation, where a separate text
  /// would take two. The caller owns it, and frees it with `delete`.
  static StringValue* Create(std::string_view text);

  /// The text without a copy, if `value` is a StringValue itself. A client's own kind of string
  /// may override the getters, so it is read through them.
  static std::optional<std::string_view> Of(const Value& value);
};

}  // namespace qx::detail
