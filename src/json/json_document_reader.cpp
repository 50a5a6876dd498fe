/*
 * Reads JSON whose root must be a dictionary or a list, and returns null for other roots, bad
 * UTF-8 or a failed parse; the caller owns the result.
 */
#include "qxutil/json/json_document_reader.h"

#include "json/tree_parser.h"
#include "qxutil/strings/character_set.h"
#include "strings/view.h"

namespace qx {

Value* JSONDocumentReader::Read(const std::string& json, bool allow_trailing_comma) {
  if (!IsStringUTF8(std::string(detail::UntilNul(json)))) return nullptr;

  // `nul_ends_text` makes the parser stop where the check above stopped.
  const detail::JsonDialect dialect{
      .allows_trailing_comma = allow_trailing_comma,
      .nul_ends_text = true,
      .checks_encoding = false,
      .hex_escape_is_byte = true,
      .max_container_depth = detail::kStackMaxDepth,
  };
  std::unique_ptr<Value> root = detail::ParseJson(json, dialect).root;
  const bool is_container =
      root && (root->IsType(Value::TYPE_DICTIONARY) || root->IsType(Value::TYPE_LIST));
  return is_container ? root.release() : nullptr;
}

}  // namespace qx
