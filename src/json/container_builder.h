#pragma once

// Lists and dictionaries as the readers make them: a list's elements may be filled in after their
// places are taken, and a dictionary is made with all its entries at once.

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <utility>

#include "qxutil/json/values.h"

namespace qx::detail {

using BuiltEntry = std::pair<std::string, std::unique_ptr<Value>>;

struct ContainerBuilder {
  /// Moves `entries` into `dictionary`, which must be empty, with the memory for all of them in one
  /// block. A key that comes again replaces the value before it, which is deleted.
  static void Fill(std::span<BuiltEntry> entries, DictionaryValue& dictionary);

  /// Adds `element` at the end of `list`. A null element holds the place of one that Put stores,
  /// and the list must not be used before it has.
  static void Append(ListValue& list, Value* element) { list.list_.push_back(element); }
  static void Put(ListValue& list, size_t index, Value* element) { list.list_[index] = element; }
  static size_t Size(const ListValue& list) { return list.list_.size(); }

  /// Gives back the room for elements that the list grew and does not use, unless it is little.
  static void Finish(ListValue& list);
};

}  // namespace qx::detail
