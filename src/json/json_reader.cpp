/*
 * Turns JSON text into a tree of Values by handing it to internal::JSONParser, and maps error
 * codes to fixed messages. The static calls build a parser for a single text and drop it on
 * return, while an instance keeps one parser whose error state its accessors read after
 * ReadToValue. A null result is the sign of failure.
 */
#include "qxutil/json/json_reader.h"

#include "qxutil/base/logging.h"
#include "qxutil/json/json_parser.h"

namespace qx {

const char* const JSONReader::kInvalidEscape = "Invalid escape sequence.";
const char* const JSONReader::kSyntaxError = "Syntax error.";
const char* const JSONReader::kUnexpectedToken = "Unexpected token.";
const char* const JSONReader::kTrailingComma = "Trailing comma not allowed.";
const char* const JSONReader::kTooMuchNesting = "Too much nesting.";
const char* const JSONReader::kUnexpectedDataAfterRoot = "Unexpected data after root element.";
const char* const JSONReader::kUnsupportedEncoding = "Unsupported encoding. JSON must be UTF-8.";
const char* const JSONReader::kUnquotedDictionaryKey = "Dictionary keys must be quoted.";

Value* JSONReader::Read(StringPiece json) { return Read(json, kJsonNoOptions); }

// The parser is a temporary, so the reason for a failure is gone on return. ReadAndReturnError
// parses the same way but copies the reason out first.
Value* JSONReader::Read(StringPiece json, int options) {
  return internal::JSONParser(options).Parse(json);
}

// Writes the two error arguments only when the parse fails, and skips whichever is null. After a
// success they still hold whatever the caller put there, so test the returned pointer and not the
// code.
Value* JSONReader::ReadAndReturnError(StringPiece json, int options, int* error_code,
                                      std::string* error_message) {
  internal::JSONParser parser(options);
  if (Value* const root = parser.Parse(json)) return root;
  if (error_code) *error_code = parser.error_code();
  if (error_message) *error_message = parser.GetErrorMessage();
  return nullptr;
}

std::string JSONReader::ErrorCodeToString(JsonParseError code) {
  // There is no default case, so that a compiler can warn when a new code lacks a message. A value
  // outside the enumerators falls through to NOTREACHED and gives the same empty text as kNoError.
  switch (code) {
    case kNoError:
      return {};
    case kErrorInvalidEscape:
      return kInvalidEscape;
    case kErrorSyntax:
      return kSyntaxError;
    case kErrorUnexpectedToken:
      return kUnexpectedToken;
    case kErrorTrailingComma:
      return kTrailingComma;
    case kErrorTooMuchNesting:
      return kTooMuchNesting;
    case kErrorUnexpectedDataAfterRoot:
      return kUnexpectedDataAfterRoot;
    case kErrorUnsupportedEncoding:
      return kUnsupportedEncoding;
    case kErrorUnquotedDictionaryKey:
      return kUnquotedDictionaryKey;
  }
  NOTREACHED();
  return {};
}

JSONReader::JSONReader() : JSONReader(kJsonNoOptions) {}

JSONReader::JSONReader(int options) : parser_(std::make_unique<internal::JSONParser>(options)) {}

// Deleting the parser through its unique_ptr needs the complete type, which json_parser.h supplies
// here.
JSONReader::~JSONReader() = default;

Value* JSONReader::ReadToValue(const std::string& json) { return parser_->Parse(json); }

JSONReader::JsonParseError JSONReader::error_code() const { return parser_->error_code(); }

std::string JSONReader::GetErrorMessage() const { return parser_->GetErrorMessage(); }

}  // namespace qx
