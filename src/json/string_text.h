#pragma once

// What the library alone may do with a string value's text.

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "qxutil/json/values.h"

namespace qx::detail {

struct StringBlock;

struct StringValueText {
  /// What values made together may take at most, which is what a value kept after the others may
  /// hold beyond itself: a block of 4 KiB, its header included.
  static constexpr size_t kMostShared = (4 << 10) - alignof(std::max_align_t);

  /// A new value with `text` in the same block of memory: one allocation, where a separate text
  /// would take two. The caller owns it, and frees it with `delete`. Text that is not UTF-8 fails a
  /// DCHECK, as in the narrow constructor.
  static StringValue* Create(std::string_view text);

  /// The same with the UTF-8 of `text`, checked no more than by the wide constructor.
  static StringValue* CreateFromWide(const string16& text);

  /// The same without a check: for the copy of a value's text, which was judged when it was
  /// stored, and for a reader's, which judges a sender's text by its own rules.
  static StringValue* CreateUnchecked(std::string_view text);

  /// The memory that a value with `text_size` bytes takes among others.
  static size_t SharedSize(size_t text_size);

  /// New values of `texts`, not empty, as CreateUnchecked makes them, but in one block that they
  /// alone share, which goes when the last of them does. Their shared sizes add up to at most
  /// kMostShared.
  static void CreateTogether(std::span<const std::string_view> texts, StringValue** values);

  /// The text without a copy, if `value` is a StringValue itself. A client's own kind of string
  /// may override the getters, so it is read through them.
  static std::optional<std::string_view> Of(const Value& value);
};

}  // namespace qx::detail
