#pragma once

// The grammar of JSON: the one parser behind both readers.

#include <memory>
#include <string_view>

#include "json/scanner.h"
#include "qxutil/json/values.h"

namespace qx::detail {

struct ParsedJson {
  std::unique_ptr<Value> root;  ///< Null exactly if there is an error.
  JsonError error;
};

ParsedJson ParseJson(std::string_view text, const JsonDialect& dialect);

}  // namespace qx::detail
