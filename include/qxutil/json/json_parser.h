#pragma once

#include <string>

#include "qxutil/base/export.h"
#include "qxutil/json/json_reader.h"

namespace qx::internal {

/// What a JSONReader reads with; see there for the language and the messages. It may be used for
/// one text after another, by one thread at a time.
class QX_API JSONParser {
 public:
  /// "Line: 2, column: 7, <description>", or the description alone if both numbers are 0.
  static std::string FormatErrorMessage(int line, int column, const std::string& description);

  /// `options` holds JSONParserOptions.
  explicit JSONParser(int options);

  /// The root, which the caller owns, or null. `json` needs no terminator and is not kept.
  Value* Parse(StringPiece json);

  /// The outcome of the latest Parse.
  JSONReader::JsonParseError error_code() const { return error_code_; }
  std::string GetErrorMessage() const;

 private:
  const int options_;
  JSONReader::JsonParseError error_code_ = JSONReader::kNoError;
  int error_line_ = 0;
  int error_column_ = 0;
};

}  // namespace qx::internal
