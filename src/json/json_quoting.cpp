#include "qxutil/json/json_quoting.h"

#include <algorithm>
#include <type_traits>

#include "json/quoting.h"
#include "strings/hex_codec.h"
#include "strings/unicode.h"

namespace qx {
namespace {

constexpr auto StandsForItself = [](auto c) {
  return c >= ' ' && c <= '~' && c != '"' && c != '\\' && c != '<' && c != '>';
};

// The letter of the two-character escape for `unit`, or NUL if it has none.
constexpr char EscapeLetter(wchar_t unit) {
  switch (unit) {
    case '\b':
      return 'b';
    case '\t':
      return 't';
    case '\n':
      return 'n';
    case '\f':
      return 'f';
    case '\r':
      return 'r';
    case '"':
    case '\\':
      return static_cast<char>(unit);
    default:
      return '\0';
  }
}

void AppendEscape(wchar_t unit, std::string& out) {
  out += '\\';
  if (const char letter = EscapeLetter(unit)) {
    out += letter;
  } else {
    out += 'u';
    detail::AppendHexByte(unit >> 8, detail::HexCase::kUpper, out);
    detail::AppendHexByte(unit & 0xFF, detail::HexCase::kUpper, out);
  }
}

template <class Char>
void AppendEscapedUnits(const std::basic_string<Char>& text, bool put_in_quotes, std::string& out) {
  if constexpr (std::is_same_v<Char, char>) {
    // The text would grow, and move, while it is read.
    if (&text == &out) return AppendEscapedUnits(std::string(text), put_in_quotes, out);
  }
  if (put_in_quotes) out += '"';
  for (const std::make_unsigned_t<Char> unit : text) {
    if (StandsForItself(unit)) {
      out += static_cast<char>(unit);
    } else {
      AppendEscape(unit, out);
    }
  }
  if (put_in_quotes) out += '"';
}

}  // namespace

void detail::AppendQuotedUTF8(std::string_view text, std::string& out) {
  out += '"';
  for (size_t pos = 0; pos < text.size();) {
    if (StandsForItself(text[pos])) {
      const size_t start = pos;
      while (pos < text.size() && StandsForItself(text[pos])) ++pos;
      out.append(text, start, pos - start);
      continue;
    }
    const char32_t c = ReadUTF8CodePoint(text, pos);
    wchar_t units[kMaxUnitsPerCodePoint];
    wchar_t* const end =
        WriteUTF16CodePoint(c == kInvalidCodePoint ? kReplacementCharacter : c, units);
    std::for_each(units, end, [&out](wchar_t unit) { AppendEscape(unit, out); });
  }
  out += '"';
}

void JsonDoubleQuote(const std::string& text, bool put_in_quotes, std::string* output) {
  AppendEscapedUnits(text, put_in_quotes, *output);
}

void JsonDoubleQuote(const string16& text, bool put_in_quotes, std::string* output) {
  AppendEscapedUnits(text, put_in_quotes, *output);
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
