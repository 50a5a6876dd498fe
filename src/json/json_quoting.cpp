#include "qxutil/json/json_quoting.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <type_traits>

#include "base/ascii.h"
#include "json/quoting.h"
#include "strings/hex_codec.h"
#include "strings/unicode.h"

namespace qx {
namespace {

constexpr char kNoEscape = '\0';
constexpr char kHexEscape = 'u';

// For each ASCII character, the letter that follows the backslash in its escape.
constexpr auto kEscapeLetters = [] {
  std::array<char, detail::kFirstNonAscii> letters;
  for (size_t c = 0; c < letters.size(); ++c) {
    letters[c] = c >= ' ' && c <= '~' ? kNoEscape : kHexEscape;
  }
  letters['<'] = letters['>'] = kHexEscape;
  letters['\b'] = 'b';
  letters['\t'] = 't';
  letters['\n'] = 'n';
  letters['\f'] = 'f';
  letters['\r'] = 'r';
  letters['"'] = '"';
  letters['\\'] = '\\';
  return letters;
}();

// Output is gathered on the stack and appended in chunks, which spares a capacity test a character.
constexpr size_t kChunkSize = 512;

template <class Char>
bool IsPlain(Char c) {
  // Where char is signed, the byte 0xE9 is -23; as an unsigned 233 it falls past the table and is
  // not plain.
  const auto unit = static_cast<std::make_unsigned_t<Char>>(c);
  return unit < kEscapeLetters.size() && kEscapeLetters[unit] == kNoEscape;
}

inline char* WriteUnit(wchar_t unit, char* out) {
  const char letter = unit < kEscapeLetters.size() ? kEscapeLetters[unit] : kHexEscape;
  if (letter == kNoEscape) {
    *out++ = static_cast<char>(unit);
    return out;
  }
  *out++ = '\\';
  *out++ = letter;
  if (letter != kHexEscape) return out;
  // The high byte goes first: 0x00E9 gives "00" and then "E9".
  out = detail::WriteHexByte(unit >> 8, detail::HexCase::kUpper, out);
  return detail::WriteHexByte(unit & 0xFF, detail::HexCase::kUpper, out);
}

// The two ways to take the character at `pos`, move past it and write its form to `out`.

constexpr auto WriteNextUnit = []<class Char>(std::basic_string_view<Char> text, size_t& pos,
                                              char* out) {
  return WriteUnit(static_cast<std::make_unsigned_t<Char>>(text[pos++]), out);
};

constexpr auto WriteNextCodePoint = [](std::string_view text, size_t& pos, char* out) {
  if (detail::IsAscii(text[pos])) return WriteNextUnit(text, pos, out);
  char32_t c = detail::ReadUTF8CodePoint(text, pos);
  // Malformed input is replaced and does not stop the writing.
  if (c == detail::kInvalidCodePoint) c = detail::kReplacementCharacter;

  wchar_t units[detail::kMaxUnitsPerCodePoint];
  const wchar_t* const end = detail::WriteUTF16CodePoint(c, units);
  for (const wchar_t* unit = units; unit != end; ++unit) out = WriteUnit(*unit, out);
  return out;
};

template <class Char, class WriteNext>
char* WriteWhileRoom(std::basic_string_view<Char> text, size_t& pos, char* out, const char* end,
                     WriteNext write_next) {
  constexpr auto kLongest = static_cast<ptrdiff_t>(detail::kLongestEscapedForm);
  while (pos < text.size() && end - out >= kLongest) {
    // A plain character takes one byte, so a run of them needs no test of the room.
    const size_t run_end = pos + std::min<size_t>(text.size() - pos, end - out - kLongest + 1);
    while (pos < run_end && IsPlain(text[pos])) *out++ = static_cast<char>(text[pos++]);
    // Reached before the run's end just at a character that is not plain, and the longest form
    // still fits. With 20 bytes free and a longest form of 12, a run is at most 9; stopping within
    // it uses up to 8 and leaves 12.
    if (pos < run_end) out = write_next(text, pos, out);
  }
  return out;
}

template <class Char, class WriteNext>
void AppendEscaped(std::basic_string_view<Char> text, bool put_in_quotes, WriteNext write_next,
                   std::string& output) {
  if (put_in_quotes) output += '"';
  char chunk[kChunkSize];
  // An empty chunk has room for the longest form, so each round moves `pos` on.
  for (size_t pos = 0; pos < text.size();) {
    const char* const end = WriteWhileRoom(text, pos, chunk, std::end(chunk), write_next);
    output.append(chunk, end - chunk);
  }
  if (put_in_quotes) output += '"';
}

}  // namespace

// The caller repeats the call with the same `pos` until the text is used up. A buffer shorter than
// the longest form would make no progress.
char* detail::WriteEscapedUTF8(std::string_view text, size_t& pos, char* out, const char* end) {
  return WriteWhileRoom(text, pos, out, end, WriteNextCodePoint);
}

char* detail::WriteEscapedBytes(std::string_view text, size_t& pos, char* out, const char* end) {
  return WriteWhileRoom(text, pos, out, end, WriteNextUnit);
}

void JsonDoubleQuote(const std::string& text, bool put_in_quotes, std::string* output) {
  // The text would grow, and move, while it is read.
  if (&text == output) return JsonDoubleQuote(std::string(text), put_in_quotes, output);
  AppendEscaped<char>(text, put_in_quotes, WriteNextUnit, *output);
}

void JsonDoubleQuote(const string16& text, bool put_in_quotes, std::string* output) {
  // A surrogate pair is written as two escapes, which is how JSON spells it.
  AppendEscaped<wchar_t>(text, put_in_quotes, WriteNextUnit, *output);
}

std::string GetDoubleQuotedJson(const std::string& text) {
  std::string quoted;
  JsonDoubleQuote(text, /*put_in_quotes=*/true, &quoted);
  return quoted;
}

std::string GetDoubleQuotedJson(const string16& text) {
  std::string quoted;
  JsonDoubleQuote(text, /*put_in_quotes=*/true, &quoted);
  return quoted;
}

}  // namespace qx
