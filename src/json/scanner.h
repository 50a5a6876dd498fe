#pragma once

// The tokens of JSON text: white space, comments, strings, numbers and words.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "qxutil/json/json_reader.h"

namespace qx::detail {

/// How deep values nest at most, the root being at depth 1. It bounds the parser's recursion.
inline constexpr int kStackMaxDepth = 100;

/// Where the readers' languages differ. The defaults are JSONReader's.
struct JsonDialect {
  bool allows_trailing_comma = false;
  bool nul_ends_text = false;
  /// Off for a reader that tests the encoding beforehand.
  bool checks_encoding = true;
  /// \xE9 is the byte E9, not U+00E9.
  bool hex_escape_is_byte = false;
  /// By default every container has room for scalars below it.
  int max_container_depth = kStackMaxDepth - 1;
};

struct JsonError {
  JSONReader::JsonParseError code = JSONReader::kNoError;
  int line = 0;
  int column = 0;
};

/// A cursor over a text that needs no terminator. A read that fails records error(), after which
/// the scanner is of no more use.
class JsonScanner {
 public:
  static constexpr int kEndOfText = -1;

  /// Starts after the byte-order mark, if there is one.
  JsonScanner(std::string_view text, const JsonDialect& dialect);

  /// Moves to the next token and returns its first byte, or kEndOfText.
  int NextToken();

  /// Moves past the next token if it is `punctuation`, else only up to it.
  bool Accept(char punctuation);

  // Each of these begins at the token that NextToken found, and moves past it.

  /// The decoded text: a view of the input if it has no escapes, else of `buffer` from `at` on,
  /// which it may enlarge. What lies before `at` stays.
  std::optional<std::string_view> ReadString(std::string& buffer, size_t at);
  /// The number's text, which is well formed but may be of any magnitude.
  std::optional<std::string_view> ReadNumber();
  bool ReadWord(std::string_view word);

  /// The error `code` at the current byte.
  JsonError ErrorHere(JSONReader::JsonParseError code) const { return ErrorAt(code, pos_ + 1); }

  void set_error(const JsonError& error) { error_ = error; }
  const JsonError& error() const { return error_; }

 private:
  // NUL beyond the end, which continues no token.
  char At(size_t offset) const { return offset < text_.size() ? text_[offset] : '\0'; }

  void SkipLineBreak();
  bool SkipComment();
  bool SkipDigits();
  bool SkipNumber();
  bool SkipUnescapedText();

  // Each writes the decoded bytes at `out`, which has room for the longest, and moves it past them.
  bool ReadEscape(char*& out);
  bool ReadHexEscape(char*& out);
  bool ReadUnicodeEscape(char*& out);
  // The four hexadecimal digits at `offset`, if that is what they are.
  bool ReadUnit(size_t offset, char32_t& unit) const;

  // `column` is what it would be if the whole text were one line.
  JsonError ErrorAt(JSONReader::JsonParseError code, size_t column) const;
  // Always false.
  bool Fail(JSONReader::JsonParseError code, size_t column);

  const std::string_view text_;
  const JsonDialect dialect_;
  size_t pos_ = 0;
  int line_ = 1;
  size_t last_line_break_ = 0;
  JsonError error_;
};

}  // namespace qx::detail
