/*
 * Converts integers and doubles to text and back, in narrow and wide strings. Integers are written
 * by one template over std::to_chars and read by ParseInteger(), which strips space, sign and
 * prefix and then gives ParseDigits() the digits with the largest magnitude allowed. The parsers
 * that return bool write their output even when they fail, while the overloads that take a default
 * drop that value and return the default. Doubles are parsed from narrow text, so wide input is
 * first mapped to ASCII.
 */
#include "qxutil/strings/number_conversions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <concepts>
#include <cwctype>
#include <limits>
#include <string_view>

#include "base/ascii.h"
#include "qxutil/strings/utf_conversions.h"
#include "strings/floating_point.h"
#include "strings/hex_codec.h"
#include "strings/trimmed.h"
#include "strings/view.h"

namespace qx {
namespace {

constexpr int kDecimal = 10;
constexpr int kHexadecimal = 16;

template <class String, std::integral Int>
String FormatInteger(Int value) {
  // digits10 leaves out the leading digit and the sign.
  char buffer[std::numeric_limits<Int>::digits10 + 2];
  // std::to_chars writes no terminator, so the string is built from the range up to the returned
  // end. The buffer fits the longest value: for a 32-bit int it has 9 + 2 = 11 characters, just
  // what "-2147483648" takes.
  return String(buffer, std::to_chars(buffer, std::end(buffer), value).ptr);
}

bool IsSpace(char c) { return detail::IsAsciiWhitespace(c); }
// iswspace() follows the C locale, so wide text may have spaces recognized that lie outside ASCII.
bool IsSpace(wchar_t c) { return std::iswspace(c) != 0; }

// On failure `magnitude` is what stood before the bad character, or `limit` if it was passed.
template <int kBase, class Char>
bool ParseDigits(std::basic_string_view<Char> digits, uint64_t limit, uint64_t& magnitude) {
  magnitude = 0;
  for (const Char c : digits) {
    const int digit = detail::HexDigitValue(c);
    // One digit lookup serves both bases, so 'A' comes back as 10 here and has to be refused in
    // decimal.
    if (digit < 0 || digit >= kBase) return false;
    // Tested before the multiplication, which could otherwise wrap. With a limit of 2147483647 in
    // decimal, a magnitude of 214748364 may still take the digit 7 but not 8.
    if (magnitude > limit / kBase ||
        (magnitude == limit / kBase && digit > static_cast<int>(limit % kBase))) {
      magnitude = limit;
      return false;
    }
    magnitude = magnitude * kBase + digit;
  }
  // Without any digit the result is false and the magnitude 0, which covers "", a lone "-" and a
  // bare "0x".
  return !digits.empty();
}

template <int kBase, class Char, std::integral Int>
bool ParseInteger(std::basic_string_view<Char> input, Int* output) {
  // Leading space is skipped only to find a value to store: " 42" stores 42 but returns false.
  // Trailing space is not skipped and stops ParseDigits() instead.
  auto text = detail::Trimmed(input, TRIM_LEADING, [](Char c) { return IsSpace(c); });
  const bool had_space = text.size() != input.size();

  const bool negative = text.starts_with('-');
  // One sign at most is taken, so "+-5" fails at the second one.
  if (negative || text.starts_with('+')) text.remove_prefix(1);

  uint64_t limit = std::numeric_limits<Int>::max();
  // Hexadecimal text may use all the bits of the type, so "0xFFFFFFFF" is accepted for a 32-bit
  // int and becomes -1. The prefix is optional and comes after the sign.
  if constexpr (kBase == kHexadecimal) {
    if (text.starts_with("0x") || text.starts_with("0X")) text.remove_prefix(2);
    limit = std::numeric_limits<std::make_unsigned_t<Int>>::max();
  }
  // This replaces the hexadecimal limit too. For a 32-bit int it is 2147483648, one more than the
  // positive limit. For an unsigned type it is 0, so "-0" is accepted and "-1" fails with 0
  // stored.
  if (negative) limit = 0 - static_cast<uint64_t>(std::numeric_limits<Int>::min());

  uint64_t magnitude;
  // The output is written whatever the outcome: "12x" leaves 12 and "99999999999" leaves
  // 2147483647 in a 32-bit int, both with false. The negation wraps in unsigned arithmetic, so the
  // minimum needs no special case.
  const bool parsed = ParseDigits<kBase>(text, limit, magnitude);
  *output = static_cast<Int>(negative ? 0 - magnitude : magnitude);
  return parsed && !had_space;
}

template <class Char, std::integral Int>
Int ParseIntegerOr(std::basic_string_view<Char> input, Int default_value) {
  // Needs no initial value, since ParseInteger() stores one on every path. A number out of range
  // gives the default, not the nearest limit.
  Int value;
  return ParseInteger<kDecimal>(input, &value) ? value : default_value;
}

bool ParseWholeDouble(std::string_view text, double* output) {
  const detail::ParsedDouble parsed = detail::ParseDecimalDouble(text);
  *output = parsed.value;
  // The whole text must be consumed, so "1.5x" fails. The test for empty text has to stay first,
  // because front() may not be called on an empty view.
  return !text.empty() && parsed.length == text.size() && !parsed.out_of_range &&
         !IsSpace(text.front());
}

template <class String>
double ParseDoubleOr(const String& input, double default_value) {
  double value;
  return StringToDouble(input, &value) ? value : default_value;
}

}  // namespace

std::string IntToString(int value) { return FormatInteger<std::string>(value); }
string16 IntToString16(int value) { return FormatInteger<string16>(value); }
std::wstring IntToWString(int value) { return FormatInteger<std::wstring>(value); }
std::string UintToString(unsigned value) { return FormatInteger<std::string>(value); }
string16 UintToString16(unsigned value) { return FormatInteger<string16>(value); }
std::string Int64ToString(int64_t value) { return FormatInteger<std::string>(value); }
string16 Int64ToString16(int64_t value) { return FormatInteger<string16>(value); }
std::string Uint64ToString(uint64_t value) { return FormatInteger<std::string>(value); }
string16 Uint64ToString16(uint64_t value) { return FormatInteger<string16>(value); }

std::string DoubleToString(double value) { return detail::FormatShortestDouble(value); }

std::wstring FormatWidthPrecision(const int& precision, const double& value) {
  if (precision > 0) return ASCIIToWide(detail::FormatFixed(value, precision));
  // An integer has no negative zero, so -0.5 must not give "-0".
  const double whole = std::trunc(value);
  return ASCIIToWide(detail::FormatFixed(whole == 0 ? 0 : whole, 0));
}

// Drops the minus sign only when no digit from 1 to 9 follows, that is, when the number reads as
// zero: "-0.00" becomes "0.00", while "-0.01" stays.
void MakeSurePostive(std::wstring& text) {
  if (text.starts_with(L'-') && text.find_first_of(L"123456789") == text.npos) text.erase(0, 1);
}

bool StringToInt(StringPiece input, int* output) { return ParseInteger<kDecimal>(input, output); }

bool StringToInt(StringPiece16 input, int* output) { return ParseInteger<kDecimal>(input, output); }

bool StringToUint(StringPiece input, unsigned* output) {
  return ParseInteger<kDecimal>(input, output);
}

bool StringToUint(StringPiece16 input, unsigned* output) {
  return ParseInteger<kDecimal>(input, output);
}

bool StringToInt64(StringPiece input, int64_t* output) {
  return ParseInteger<kDecimal>(input, output);
}

bool StringToInt64(StringPiece16 input, int64_t* output) {
  return ParseInteger<kDecimal>(input, output);
}

bool StringToUint64(StringPiece input, uint64_t* output) {
  return ParseInteger<kDecimal>(input, output);
}

bool StringToUint64(StringPiece16 input, uint64_t* output) {
  return ParseInteger<kDecimal>(input, output);
}

// The limit follows the width of size_t, so a number that fits in a 64-bit build can be out of
// range in a 32-bit one.
bool StringToSizeT(StringPiece input, size_t* output) {
  return ParseInteger<kDecimal>(input, output);
}

bool StringToSizeT(StringPiece16 input, size_t* output) {
  return ParseInteger<kDecimal>(input, output);
}

// The default stands in for every failure alike: no digits, leading or trailing space, a stray
// character or a value out of range. A caller that must tell these from a real value needs the
// overload that returns bool.
int StringToInt(StringPiece input, int default_value) {
  return ParseIntegerOr(input, default_value);
}

int StringToInt(StringPiece16 input, int default_value) {
  return ParseIntegerOr(input, default_value);
}

unsigned StringToUint(StringPiece input, unsigned default_value) {
  return ParseIntegerOr(input, default_value);
}

unsigned StringToUint(StringPiece16 input, unsigned default_value) {
  return ParseIntegerOr(input, default_value);
}

int64_t StringToInt64(StringPiece input, int64_t default_value) {
  return ParseIntegerOr(input, default_value);
}

int64_t StringToInt64(StringPiece16 input, int64_t default_value) {
  return ParseIntegerOr(input, default_value);
}

uint64_t StringToUint64(StringPiece input, uint64_t default_value) {
  return ParseIntegerOr(input, default_value);
}

uint64_t StringToUint64(StringPiece16 input, uint64_t default_value) {
  return ParseIntegerOr(input, default_value);
}

size_t StringToSizeT(StringPiece input, size_t default_value) {
  return ParseIntegerOr(input, default_value);
}

size_t StringToSizeT(StringPiece16 input, size_t default_value) {
  return ParseIntegerOr(input, default_value);
}

bool HexStringToInt(StringPiece input, int* output) {
  return ParseInteger<kHexadecimal>(input, output);
}

bool StringToDouble(const std::string& input, double* output) {
  const auto is_blank = [](char c) { return c == ' '; };
  // Only the space character is trimmed, at both ends.
  return ParseWholeDouble(detail::Trimmed(detail::UntilNul(input), TRIM_ALL, is_blank), output);
}

bool StringToDouble(const std::wstring& input, double* output) {
  // Not through a code page, whose best fit can turn a symbol into a digit.
  std::string narrow(input.size(), '\0');
  // A '?' cannot be part of a number, so any character outside ASCII makes the whole input fail.
  std::ranges::transform(input, narrow.begin(),
                         [](wchar_t c) { return detail::IsAscii(c) ? static_cast<char>(c) : '?'; });
  return StringToDouble(narrow, output);
}

double StringToDouble(const std::string& input, double default_value) {
  return ParseDoubleOr(input, default_value);
}

double StringToDouble(const std::wstring& input, double default_value) {
  return ParseDoubleOr(input, default_value);
}

// Unlike StringToDouble(), this passes the input on as it is, so a blank at either end makes it
// fail.
bool StringToDoubleUntrimmed(const std::string& input, double* output) {
  return ParseWholeDouble(input, output);
}

}  // namespace qx
