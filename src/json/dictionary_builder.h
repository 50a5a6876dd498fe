#pragma once

// Dictionaries whose entries are all known when they are made, as the readers' are.

#include <memory>
#include <span>
#include <string>
#include <utility>

#include "qxutil/json/values.h"

namespace qx::detail {

using BuiltEntry = std::pair<std::string, std::unique_ptr<Value>>;

struct DictionaryBuilder {
  /// Moves `entries` into `dictionary`, which must be empty, with the memory for all of them in one
  /// block. A key that comes again replaces the value before it, which is deleted.
  static void Fill(std::span<BuiltEntry> entries, DictionaryValue& dictionary);
};

}  // namespace qx::detail
