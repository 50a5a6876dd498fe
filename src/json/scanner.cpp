// The columns of errors inside strings follow no single rule. They are kept as they are because
// callers may compare the messages.

#include "json/scanner.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "base/ascii.h"
#include "strings/hex_codec.h"
#include "strings/unicode.h"

namespace qx::detail {
namespace {

using enum JSONReader::JsonParseError;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The backslash and the letter, and the digits that follow them in \xHH and \uHHHH.
constexpr size_t kEscapeLead = 2;
constexpr size_t kByteDigits = 2;
constexpr size_t kUnitDigits = 4;
constexpr size_t kUnicodeEscapeSize = kEscapeLead + kUnitDigits;
// What a surrogate pair's escapes decode to.
constexpr size_t kLongestDecodedEscape = 4;

// The character that a backslash and `letter` stand for, if they are a whole escape.
constexpr std::optional<char> Unescaped(char letter) {
  constexpr std::string_view kLetters = "\"\\/bfnrtv";
  constexpr std::string_view kMeanings = "\"\\/\b\f\n\r\t\v";
  const auto found = std::ranges::find(kLetters, letter);
  if (found == kLetters.end()) return std::nullopt;
  return kMeanings[found - kLetters.begin()];
}

// The value of each byte as a hexadecimal digit, or -1.
constexpr auto kHexDigitValues = [] {
  std::array<int, 256> values;
  for (size_t byte = 0; byte < values.size(); ++byte) {
    values[byte] = HexDigitValue(static_cast<char>(byte));
  }
  return values;
}();

// U+1000 to U+CFFF, where Chinese lies, is valid throughout, so it needs no decoding.
constexpr size_t kCommonCharacterSize = 3;
constexpr bool IsCommonCharacterAt(std::string_view text, size_t pos) {
  const unsigned char lead = text[pos];
  return lead >= 0xE1 && lead <= 0xEC && text.size() - pos >= kCommonCharacterSize &&
         IsUTF8Continuation(text[pos + 1]) && IsUTF8Continuation(text[pos + 2]);
}

// Moves `pos` over whole words of eight ASCII bytes that hold no quote and no backslash, since
// ASCII comes in runs.
size_t SkipPlainWords(std::string_view text, size_t pos) {
  constexpr uint64_t kOnes = 0x0101010101010101;
  constexpr uint64_t kHighBits = kOnes << 7;
  // Has a high bit for each zero byte, and maybe for a byte above one.
  const auto zero_bytes = [](uint64_t word) { return (word - kOnes) & ~word & kHighBits; };
  for (uint64_t word; text.size() - pos >= sizeof word; pos += sizeof word) {
    std::memcpy(&word, text.data() + pos, sizeof word);
    if ((word & kHighBits) | zero_bytes(word ^ kOnes * '"') | zero_bytes(word ^ kOnes * '\\'))
      break;
  }
  return pos;
}

}  // namespace

JsonScanner::JsonScanner(std::string_view text, const JsonDialect& dialect)
    : text_(text), dialect_(dialect) {
  if (text.starts_with(kByteOrderMark)) pos_ = kByteOrderMark.size();
}

// Between tokens

int JsonScanner::NextToken() {
  while (pos_ < text_.size()) {
    const unsigned char byte = text_[pos_];
    if (byte == ' ' || byte == '\t') {
      ++pos_;
    } else if (byte == '\r' || byte == '\n') {
      SkipLineBreak();
    } else if (byte != '/' || !SkipComment()) {
      return byte == '\0' && dialect_.nul_ends_text ? kEndOfText : byte;
    }
  }
  return kEndOfText;
}

bool JsonScanner::Accept(char punctuation) {
  if (NextToken() != punctuation) return false;
  ++pos_;
  return true;
}

void JsonScanner::SkipLineBreak() {
  if (At(pos_) == '\r' && At(pos_ + 1) == '\n') ++pos_;
  last_line_break_ = pos_++;
  ++line_;
}

// A comment that is never closed ends with the text.
bool JsonScanner::SkipComment() {
  constexpr size_t kMarkSize = 2;
  const char kind = At(pos_ + 1);
  if (kind == '/') {
    pos_ = std::min(text_.find_first_of("\r\n", pos_), text_.size());
  } else if (kind == '*') {
    const size_t close = text_.find("*/", pos_ + kMarkSize);
    pos_ = close == text_.npos ? text_.size() : close + kMarkSize;
  }
  return kind == '/' || kind == '*';
}

// Words and numbers

bool JsonScanner::ReadWord(std::string_view word) {
  if (!text_.substr(pos_).starts_with(word)) return Fail(kErrorSyntax, pos_ + 1);
  pos_ += word.size();
  return true;
}

std::optional<std::string_view> JsonScanner::ReadNumber() {
  const size_t start = pos_;
  if (SkipNumber()) return text_.substr(start, pos_ - start);
  error_ = ErrorHere(kErrorSyntax);
  return std::nullopt;
}

bool JsonScanner::SkipNumber() {
  if (At(pos_) == '-') ++pos_;
  const size_t first_digit = pos_;
  if (!SkipDigits() || (At(first_digit) == '0' && pos_ > first_digit + 1)) return false;

  if (At(pos_) == '.') {
    ++pos_;
    if (!SkipDigits()) return false;
  }
  if (ToAsciiLower(At(pos_)) != 'e') return true;
  ++pos_;
  if (At(pos_) == '+' || At(pos_) == '-') ++pos_;
  return SkipDigits();
}

// False if there is none.
bool JsonScanner::SkipDigits() {
  const size_t start = pos_;
  while (IsAsciiDigit(At(pos_))) ++pos_;
  return pos_ > start;
}

// Strings

std::optional<std::string_view> JsonScanner::ReadString(std::string& buffer, size_t at) {
  const size_t start = ++pos_;
  if (start == text_.size()) {
    Fail(kErrorSyntax, start);
    return std::nullopt;
  }
  if (!SkipUnescapedText()) return std::nullopt;
  if (At(pos_) == '"') return text_.substr(start, pos_++ - start);

  // Decoded text goes straight into the buffer, which grows by doubling and keeps its size for the
  // next string: appending a byte at a time would cost a call each.
  const auto room = [&buffer, at](size_t size) {
    if (buffer.size() < at + size) buffer.resize(std::max(at + size, 2 * buffer.size()));
    return buffer.data() + at;
  };
  size_t size = pos_ - start;
  text_.copy(room(size), size, start);
  while (At(pos_) == '\\') {
    char* const text = room(size + kLongestDecodedEscape);
    char* out = text + size;
    if (!ReadEscape(out)) return std::nullopt;
    size = out - text;

    const size_t run = pos_;
    if (!SkipUnescapedText()) return std::nullopt;
    text_.copy(room(size + pos_ - run) + size, pos_ - run, run);
    size += pos_ - run;
  }
  ++pos_;
  return std::string_view(buffer.data() + at, size);
}

// Moves to the next quote or backslash.
bool JsonScanner::SkipUnescapedText() {
  // A local position stays in a register.
  for (size_t pos = pos_; pos < text_.size();) {
    const char byte = text_[pos];
    if (byte == '"' || byte == '\\') {
      pos_ = pos;
      return true;
    }
    if (IsAscii(byte)) {
      pos = SkipPlainWords(text_, pos + 1);
    } else if (!dialect_.checks_encoding) {
      ++pos;
    } else if (IsCommonCharacterAt(text_, pos)) {
      // Chinese comes in runs too.
      do {
        pos += kCommonCharacterSize;
      } while (pos < text_.size() && IsCommonCharacterAt(text_, pos));
    } else if (!IsValidCharacter(ReadUTF8CodePoint(text_, pos))) {
      return Fail(kErrorUnsupportedEncoding, pos + 1);
    }
  }
  return Fail(kErrorSyntax, text_.size() + 1);
}

bool JsonScanner::ReadEscape(char*& out) {
  const char letter = At(pos_ + 1);
  if (letter == 'u') return ReadUnicodeEscape(out);
  if (letter == 'x') return ReadHexEscape(out);

  pos_ += kEscapeLead;
  const std::optional<char> character = Unescaped(letter);
  if (!character) return Fail(kErrorInvalidEscape, pos_);
  *out++ = *character;
  return true;
}

bool JsonScanner::ReadHexEscape(char*& out) {
  pos_ += kEscapeLead;
  if (pos_ == text_.size()) return Fail(kErrorInvalidEscape, pos_ + 1);
  const std::optional<char> byte = ReadHexByte(text_.substr(pos_));
  if (!byte) return Fail(kErrorInvalidEscape, pos_);
  pos_ += kByteDigits;

  if (dialect_.hex_escape_is_byte) {
    *out++ = *byte;
  } else {
    out = WriteUTF8CodePoint(static_cast<unsigned char>(*byte), out);
  }
  return true;
}

bool JsonScanner::ReadUnicodeEscape(char*& out) {
  const auto fail_at = [this](size_t offset) { return Fail(kErrorInvalidEscape, offset); };

  char32_t code_point;
  if (!ReadUnit(pos_ + kEscapeLead, code_point)) return fail_at(pos_ + kEscapeLead);
  pos_ += kUnicodeEscapeSize;

  if (IsSurrogate(code_point)) {
    // A pair that lacks only its last digit is blamed on the second escape's digits, below.
    const bool is_cut_short = text_.size() - pos_ < kUnicodeEscapeSize - 1;
    if (IsLowSurrogate(code_point) || is_cut_short) return fail_at(pos_ - 1);
    if (At(pos_) != '\\') return fail_at(pos_);
    if (At(pos_ + 1) != 'u') return fail_at(pos_ + 1);

    char32_t low;
    if (!ReadUnit(pos_ + kEscapeLead, low)) return fail_at(pos_ + kEscapeLead);
    pos_ += kUnicodeEscapeSize;
    if (!IsLowSurrogate(low)) return fail_at(pos_ - 1);
    code_point = CombineSurrogates(code_point, low);
  }
  out = WriteUTF8CodePoint(code_point, out);
  return true;
}

bool JsonScanner::ReadUnit(size_t offset, char32_t& unit) const {
  bool are_digits = true;
  unit = 0;
  for (size_t i = 0; i < kUnitDigits; ++i) {
    const int digit = kHexDigitValues[static_cast<unsigned char>(At(offset + i))];
    are_digits &= digit >= 0;
    unit = unit << 4 | (digit & 0xF);
  }
  return are_digits;
}

// Errors

JsonError JsonScanner::ErrorAt(JSONReader::JsonParseError code, size_t column) const {
  return {.code = code, .line = line_, .column = static_cast<int>(column - last_line_break_)};
}

bool JsonScanner::Fail(JSONReader::JsonParseError code, size_t column) {
  error_ = ErrorAt(code, column);
  return false;
}

}  // namespace qx::detail
