/*
 * Runs the shared tree parser and keeps the code and position of its error for GetErrorMessage.
 * The caller owns the root that Parse returns.
 */
#include "qxutil/json/json_parser.h"

#include "json/tree_parser.h"
#include "qxutil/strings/string_printf.h"

namespace qx::internal {

std::string JSONParser::FormatErrorMessage(int line, int column, const std::string& description) {
  // Zero for both means there is no position to name.
  if (line == 0 && column == 0) return description;
  return StringPrintf("Line: %i, column: %i, %s", line, column, description.c_str());
}

JSONParser::JSONParser(int options) : options_(options) {}

Value* JSONParser::Parse(StringPiece json) {
  auto [root, error] =
      detail::ParseJson(json, {.allows_trailing_comma = (options_ & kJsonAllowTrailingComma) != 0});
  // Overwritten by each parse, so GetErrorMessage speaks of the latest one.
  error_code_ = error.code;
  error_line_ = error.line;
  error_column_ = error.column;
  return root.release();
}

std::string JSONParser::GetErrorMessage() const {
  return FormatErrorMessage(error_line_, error_column_, JSONReader::ErrorCodeToString(error_code_));
}

}  // namespace qx::internal
