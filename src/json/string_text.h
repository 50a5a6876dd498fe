#pragma once

// What the library alone may do with a string value's text.

#include <cstddef>
#include <optional>
#include <string_view>

#include "qxutil/json/values.h"

namespace qx::detail {

struct StringBlock;

/// Hands out the memory of many string values from a few blocks, for a reader that makes them one
/// after another on one thread. Each value still goes with `delete`, on any thread; a block goes
/// when the arena and the last value in it have.
class StringArena {
 public:
  StringArena() = default;
  StringArena(const StringArena&) = delete;
  StringArena& operator=(const StringArena&) = delete;
  ~StringArena();

  /// Room for a string value of `size` bytes, text included, which its operator delete frees.
  void* Allocate(size_t size);

 private:
  void Leave();

  StringBlock* block_ = nullptr;
  size_t used_ = 0;
  size_t size_ = 0;
  // Of the block's users that the arena counted ahead, those it has not handed out.
  size_t spare_users_ = 0;
};

struct StringValueText {
  /// A new value with `text` in the same block of memory: one allocation, where a separate text
  /// would take two. The caller owns it, and frees it with `delete`. Text that is not UTF-8 fails a
  /// DCHECK, as in the narrow constructor.
  static StringValue* Create(std::string_view text);

  /// The same with the UTF-8 of `text`, checked no more than by the wide constructor.
  static StringValue* CreateFromWide(const string16& text);

  /// The same without a check: for the copy of a value's text, which was judged when it was
  /// stored, and for a reader's, which judges a sender's text by its own rules. The second takes
  /// a share of `arena`'s memory.
  static StringValue* CreateUnchecked(std::string_view text);
  static StringValue* CreateUnchecked(std::string_view text, StringArena& arena);

  /// The text without a copy, if `value` is a StringValue itself. A client's own kind of string
  /// may override the getters, so it is read through them.
  static std::optional<std::string_view> Of(const Value& value);
};

}  // namespace qx::detail
