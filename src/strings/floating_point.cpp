#include "strings/floating_point.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "base/ascii.h"
#include "strings/hex_codec.h"

namespace qx::detail {
namespace {

using Limits = std::numeric_limits<double>;

constexpr uint64_t kFractionMask = (uint64_t{1} << (Limits::digits - 1)) - 1;
constexpr std::string_view kNan = "nan";

// "-2.2250738585072014e-308" is as long as a shortest form gets.
constexpr size_t kShortestFormCapacity = 32;
// With more zeros than these around the digits, the exponent form is used.
constexpr int kMaxLeadingZeros = 3;
constexpr int kMaxTrailingZeros = 5;

bool StartsWithWord(std::string_view text, std::string_view word) {
  return EqualsIgnoringAsciiCase(text.substr(0, word.size()), word);
}

// `text` begins with "nan". A malformed payload is simply not part of the number.
ParsedDouble ParseNan(std::string_view text) {
  const ParsedDouble plain{.value = Limits::quiet_NaN(), .length = kNan.size()};
  if (!text.substr(plain.length).starts_with('(')) return plain;

  size_t pos = plain.length + 1;
  while (pos < text.size() && IsAsciiWhitespace(text[pos])) ++pos;
  if (StartsWithWord(text.substr(pos), "0x")) pos += 2;

  uint64_t fraction = 0;
  for (; pos < text.size() && text[pos] != ')'; ++pos) {
    if (IsAsciiWhitespace(text[pos])) continue;
    const int digit = HexDigitValue(text[pos]);
    if (digit < 0) return plain;
    fraction = (fraction << 4 | digit) & kFractionMask;
  }
  if (pos == text.size()) return plain;

  const uint64_t bits = std::bit_cast<uint64_t>(Limits::infinity()) | fraction;
  return {.value = fraction != 0 ? std::bit_cast<double>(bits) : plain.value, .length = pos + 1};
}

// from_chars reports overflow and underflow alike. They lie hundreds of powers of ten apart, so a
// rough magnitude tells which one happened to `number`.
bool IsOverflow(std::string_view number) {
  const std::string_view mantissa = number.substr(0, number.find_first_of("eE"));
  const int64_t point = std::min(mantissa.find('.'), mantissa.size());
  const int64_t first_digit = mantissa.find_first_not_of("0.");

  int64_t exponent = 0;
  if (mantissa.size() < number.size()) {
    std::string_view digits = number.substr(mantissa.size() + 1);
    if (digits.starts_with('+')) digits.remove_prefix(1);
    if (std::from_chars(digits.begin(), digits.end(), exponent).ec != std::errc()) {
      return !digits.starts_with('-');
    }
  }
  return exponent > first_digit - point;
}

ParsedDouble ParseMagnitude(std::string_view text) {
  // from_chars would take a second sign, and has its own idea of a NaN's payload.
  if (text.starts_with('-')) return {};
  if (StartsWithWord(text, kNan)) return ParseNan(text);

  ParsedDouble parsed;
  const auto [end, error] = std::from_chars(text.begin(), text.end(), parsed.value);
  parsed.length = end - text.begin();
  if (error == std::errc::result_out_of_range) {
    parsed.value = IsOverflow(text.substr(0, parsed.length)) ? Limits::infinity() : 0;
    parsed.out_of_range = true;
  } else {
    parsed.out_of_range = std::fpclassify(parsed.value) == FP_SUBNORMAL;
  }
  return parsed;
}

// Appends a finite `magnitude` that is not negative.
void AppendShortest(double magnitude, std::string& out) {
  char buffer[kShortestFormCapacity];
  const char* const end =
      std::to_chars(buffer, std::end(buffer), magnitude, std::chars_format::scientific).ptr;
  const std::string_view scientific(buffer, end);

  const size_t e = scientific.rfind('e');
  int exponent = 0;
  std::from_chars(buffer + e + (buffer[e + 1] == '+' ? 2 : 1), end, exponent);

  const char first_digit = buffer[0];
  const std::string_view more_digits = e > 1 ? scientific.substr(2, e - 2) : std::string_view();
  const int leading_zeros = -exponent - 1;
  const int trailing_zeros = exponent - static_cast<int>(more_digits.size());

  if (leading_zeros > kMaxLeadingZeros || trailing_zeros > kMaxTrailingZeros) {
    out += scientific;
  } else if (leading_zeros >= 0) {
    out.append(1, '.').append(leading_zeros, '0').append(1, first_digit).append(more_digits);
  } else if (trailing_zeros >= 0) {
    out.append(1, first_digit).append(more_digits).append(trailing_zeros, '0');
  } else {
    out.append(1, first_digit).append(more_digits.substr(0, exponent));
    out.append(1, '.').append(more_digits.substr(exponent));
  }
}

}  // namespace

ParsedDouble ParseDecimalDouble(std::string_view text) {
  size_t start = 0;
  while (start < text.size() && IsAsciiWhitespace(text[start])) ++start;
  const bool negative = text.substr(start).starts_with('-');
  if (negative || text.substr(start).starts_with('+')) ++start;

  ParsedDouble parsed = ParseMagnitude(text.substr(start));
  if (parsed.length == 0) return {};
  parsed.length += start;
  if (negative) parsed.value = -parsed.value;
  return parsed;
}

std::string FormatShortestDouble(double value) {
  std::string text;
  if (std::signbit(value)) text += '-';
  if (std::isnan(value)) {
    text += "NaN";
  } else if (std::isinf(value)) {
    text += "Infinity";
  } else {
    AppendShortest(std::fabs(value), text);
  }
  return text;
}

std::string FormatFixed(double value, int decimals) {
  // A sign, the digits of the largest double and the point.
  constexpr size_t kMaxSizeBeforeDecimals = 1 + (Limits::max_exponent10 + 1) + 1;
  std::string text(kMaxSizeBeforeDecimals + decimals, '\0');
  char* const first = text.data();
  const char* const end =
      std::to_chars(first, first + text.size(), value, std::chars_format::fixed, decimals).ptr;
  return text.substr(0, end - first);
}

}  // namespace qx::detail
