#pragma once

#include <memory>
#include <string>

#include "qxutil/base/export.h"
#include "qxutil/json/values.h"
#include "qxutil/strings/string_piece.h"

namespace qx {

namespace internal {
class JSONParser;
}

/// The bits of a reader's `options`. Other bits are ignored.
enum JSONParserOptions {
  kJsonNoOptions = 0,
  kJsonAllowTrailingComma = 1,  ///< [1,] and {"a":1,} are read.
};

/// Turns UTF-8 JSON text into a tree of values.
///
///     std::unique_ptr<qx::Value> root(qx::JSONReader::Read(R"({"size": [800, 600]})"));
///
/// Beyond the standard it reads // and /* */ comments, a leading byte-order mark, control
/// characters in strings, and the escapes \v and \xHH (U+0000 to U+00FF). Containers nest up to 99
/// deep. Of equal keys the last one wins. A number is an integer if it is written as one and fits
/// an int, else a double; one that is too large or too small for a normal double is a syntax error.
///
/// The static functions may be called from any number of threads; an object serves one at a time.
class QX_API JSONReader {
 public:
  enum JsonParseError : int {
    kNoError = 0,
    kErrorInvalidEscape = 1,
    kErrorSyntax = 2,
    kErrorUnexpectedToken = 3,
    kErrorTrailingComma = 4,
    kErrorTooMuchNesting = 5,
    kErrorUnexpectedDataAfterRoot = 6,
    kErrorUnsupportedEncoding = 7,
    kErrorUnquotedDictionaryKey = 8,
  };

  /// The texts of the errors, in the same order.
  static const char* const kInvalidEscape;
  static const char* const kSyntaxError;
  static const char* const kUnexpectedToken;
  static const char* const kTrailingComma;
  static const char* const kTooMuchNesting;
  static const char* const kUnexpectedDataAfterRoot;
  static const char* const kUnsupportedEncoding;
  static const char* const kUnquotedDictionaryKey;

  /// The root, of any kind, which the caller owns; null if `json` is malformed.
  static Value* Read(StringPiece json);
  static Value* Read(StringPiece json, int options);

  /// As Read. On failure, and only then, it stores a JsonParseError and a message as
  /// GetErrorMessage forms it; either pointer may be null.
  static Value* ReadAndReturnError(StringPiece json, int options, int* error_code,
                                   std::string* error_message);

  /// One of the texts above. Empty for kNoError, and after a failed DCHECK for an unknown code.
  static std::string ErrorCodeToString(JsonParseError code);

  JSONReader();
  explicit JSONReader(int options);
  ~JSONReader();

  /// As Read, keeping the outcome for the two functions below.
  Value* ReadToValue(const std::string& json);

  JsonParseError error_code() const;

  /// "Line: 1, column: 4, Trailing comma not allowed.", or empty after a success.
  ///
  /// Columns count bytes. On lines after the first they count the line break too, so those begin at
  /// column 2. Line breaks inside strings and /* */ comments do not start a line.
  std::string GetErrorMessage() const;

 private:
  const std::unique_ptr<internal::JSONParser> parser_;
};

}  // namespace qx
