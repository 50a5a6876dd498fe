#include "strings/floating_point.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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

using Wide = unsigned __int128;

constexpr int kFractionBits = Limits::digits - 1;
constexpr uint64_t kHiddenBit = uint64_t{1} << kFractionBits;
constexpr int kMaxDigits = Limits::max_digits10;

// Digits are moved in blocks of kMaxDigits whatever their count, which compiles to a few moves
// where a copy of the exact count would call the run-time's memmove. Every buffer that they are
// read from or written to leaves room for a whole block.
char* PutDigits(const char* digits, int count, char* out) {
  std::memcpy(out, digits, kMaxDigits);
  return out + count;
}

// The digits of a double without leading or trailing zeros, and the position of the point among
// them: "15" with 0 is .15, with 3 it is 150.
struct Decimal {
  static constexpr int kChunkDigits = 8;
  static constexpr int kWritten = 3 * kChunkDigits;

  char room[kWritten + kMaxDigits];
  int first = 0;
  int count = 0;
  int point = 0;

  const char* digits() const { return room + first; }
};

// The exact path below handles every normal double that is significand * 2^exponent with an
// exponent in this range (2^-14 <= value < 2^52), where the scaled bounds still fit in 128 bits.
constexpr int kMinExactExponent = -66;
constexpr int kMaxExactExponent = -1;
// The finest decimal step that path needs is 10^-21.
constexpr int kMaxExactDecimals = 21;
// The largest power of ten in 64 bits.
constexpr int kMaxPowerOfTen64 = 19;

constexpr auto kPowersOfTen = [] {
  std::array<uint64_t, kMaxPowerOfTen64 + 1> powers{};
  powers[0] = 1;
  for (size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
  return powers;
}();

// `units` * 10^`decimals`, for units below 2^57 and up to kMaxExactDecimals decimals.
constexpr Wide Scaled(uint64_t units, int decimals) {
  if (decimals <= kMaxPowerOfTen64) return Wide{units} * kPowersOfTen[decimals];
  return Wide{units * kPowersOfTen[decimals - kMaxPowerOfTen64]} * kPowersOfTen[kMaxPowerOfTen64];
}

// floor(n * log10(2)) for 0 <= n <= -kMinExactExponent.
constexpr int FloorLog10OfPowerOfTwo(int n) { return n * 1233 >> 12; }

constexpr bool FloorLog10OfPowerOfTwoHolds() {
  for (int n = 0; n <= -kMinExactExponent; ++n) {
    const int digits = FloorLog10OfPowerOfTwo(n);
    const Wide power = Wide{1} << n;
    if (Scaled(1, digits) > power || Scaled(1, digits + 1) <= power) return false;
  }
  return true;
}
static_assert(FloorLog10OfPowerOfTwoHolds());
// The finest step: one decimal more than the width of the widest interval needs, and one more
// below a power of two.
static_assert(FloorLog10OfPowerOfTwo(-kMinExactExponent) + 2 <= kMaxExactDecimals);

constexpr auto kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

char* PutPair(uint32_t pair, char* out) { return std::copy_n(&kDigitPairs[pair * 2], 2, out); }

constexpr uint32_t kTenThousand = 10'000;
constexpr uint64_t kHundredMillion = 100'000'000;

// The eight digits of `chunk` (below 10^8), leading zeros included. The divisors are constants,
// so that each costs a multiplication.
void PutEightDigits(uint32_t chunk, char* out) {
  const uint32_t high = chunk / kTenThousand;
  const uint32_t low = chunk % kTenThousand;
  out = PutPair(high / 100, out);
  out = PutPair(high % 100, out);
  out = PutPair(low / 100, out);
  PutPair(low % 100, out);
}

// How many of the `count` characters that end at `end` are '0', read eight at a time.
int TrailingZeroDigits(const char* end, int count) {
  constexpr uint64_t kZeros = 0x3030'3030'3030'3030;
  int zeros = 0;
  for (; zeros < count; zeros += 8) {
    uint64_t word;
    std::memcpy(&word, end - zeros - 8, sizeof word);
    // The last character is the highest byte.
    if (const uint64_t others = word ^ kZeros; others != 0) {
      return std::min(count, zeros + std::countl_zero(others) / 8);
    }
  }
  return count;
}

// `whole` * 10^-`decimals`, for a whole number from 1 to 10^17 - 1, which ends in a zero only
// if `kMayEndInZero`.
template <bool kMayEndInZero>
void ToDecimal(uint64_t whole, int decimals, Decimal& decimal) {
  constexpr int kChunk = Decimal::kChunkDigits;
  char* const room = decimal.room;
  const uint64_t high = whole / kHundredMillion;
  // The seventeenth digit, if there is one, is all that the first chunk holds.
  std::memcpy(room, "00000000", kChunk);
  room[kChunk - 1] = static_cast<char>('0' + high / kHundredMillion);
  PutEightDigits(static_cast<uint32_t>(high % kHundredMillion), room + kChunk);
  PutEightDigits(static_cast<uint32_t>(whole - high * kHundredMillion), room + 2 * kChunk);

  const int estimate = FloorLog10OfPowerOfTwo(std::bit_width(whole));
  const int length = estimate + (whole >= kPowersOfTen[estimate] ? 1 : 0);
  decimal.first = Decimal::kWritten - length;
  decimal.count = length;
  if (kMayEndInZero) decimal.count -= TrailingZeroDigits(room + Decimal::kWritten, length);
  decimal.point = length - decimals;
}

// The shortest digits of a normal `magnitude` whose exponent lies in the exact range, found in
// integer arithmetic; false for any other value. A double stands for every number in its
// rounding interval, the half-way points to its neighbours (included when its significand is
// even, since ties go to even there). With the decimal step that fits that interval at least
// once, the step ten times as large fits it at most once: a multiple of that larger step is the
// only candidate with fewer digits, and otherwise the multiple of the smaller step nearest the
// value is the answer.
bool ExactShortest(double magnitude, Decimal& decimal) {
  const uint64_t bits = std::bit_cast<uint64_t>(magnitude);
  const int exponent =
      static_cast<int>(bits >> kFractionBits) - (Limits::max_exponent - 1) - kFractionBits;
  if (exponent < kMinExactExponent || exponent > kMaxExactExponent) return false;
  const uint64_t significand = (bits & kFractionMask) | kHiddenBit;

  // In units of 2^(exponent - 2): the value, and the ends of its interval. The double below a
  // power of two lies half as far away as the one above it. The parity of the significand is
  // random, so the ends are moved in rather than tested with a branch.
  const bool nearer_below = significand == kHiddenBit;
  const uint64_t value = significand * 4;
  const uint64_t lower = value - (nearer_below ? 1 : 2);
  const uint64_t upper = value + 2;
  const unsigned open = significand % 2;
  const int unit_shift = 2 - exponent;

  // The number of decimals whose step fits the interval (of width 2^exponent, or 3/4 of it).
  int decimals = FloorLog10OfPowerOfTwo(-exponent) + 1;
  if (nearer_below && Scaled(3, decimals) < Wide{1} << unit_shift) ++decimals;

  // The steps inside run from the first at or above the low end to the last at or below the high
  // end.
  const int coarse_level = decimals - 1;
  const Wide coarse = ((Scaled(lower, coarse_level) + open - 1) >> unit_shift) + 1;
  if (coarse <= (Scaled(upper, coarse_level) - open) >> unit_shift) {
    ToDecimal</*kMayEndInZero=*/true>(static_cast<uint64_t>(coarse), coarse_level, decimal);
    return true;
  }

  // The value in half steps: the last bit says whether it lies at or past the middle of its
  // step, and the bits below it whether past.
  const Wide scaled = Scaled(value, decimals);
  const Wide halves = scaled >> (unit_shift - 1);
  const bool past_half = (scaled & ((Wide{1} << (unit_shift - 1)) - 1)) != 0;
  Wide nearest = halves >> 1;
  nearest += (halves & 1) & (past_half | (nearest & 1));
  // The nearest step fits for every value in the exact range, powers of two included (below
  // which the interval is narrower); the check leaves any doubt to the general path.
  if (nearest < ((Scaled(lower, decimals) + open - 1) >> unit_shift) + 1 ||
      nearest > (Scaled(upper, decimals) - open) >> unit_shift) {
    return false;
  }
  // A multiple of ten steps here would have been a coarse step inside.
  ToDecimal</*kMayEndInZero=*/false>(static_cast<uint64_t>(nearest), decimals, decimal);
  return true;
}

// The shortest digits of a finite `magnitude` that is not negative.
void Shortest(double magnitude, Decimal& decimal) {
  if (ExactShortest(magnitude, decimal)) return;

  char buffer[kShortestFormCapacity];
  const char* const end =
      std::to_chars(buffer, std::end(buffer), magnitude, std::chars_format::scientific).ptr;
  const size_t e = std::string_view(buffer, end).find('e');
  int exponent = 0;
  std::from_chars(buffer + e + (buffer[e + 1] == '+' ? 2 : 1), end, exponent);

  // "d.ddde+XX", or "de+XX" for a single digit.
  decimal.room[0] = buffer[0];
  const int more_digits = e > 1 ? static_cast<int>(e) - 2 : 0;
  std::copy_n(buffer + 2, more_digits, decimal.room + 1);
  decimal.first = 0;
  decimal.count = 1 + more_digits;
  decimal.point = exponent + 1;
}

// Lays `decimal` out at `out`, which has room for kShortestFormCapacity characters beyond the
// text, and returns the end of the text.
char* WriteShortest(const Decimal& decimal, char* out) {
  const char* const digits = decimal.digits();
  const int count = decimal.count;
  const int point = decimal.point;
  const int leading_zeros = -point;
  const int trailing_zeros = point - count;

  if (leading_zeros > kMaxLeadingZeros || trailing_zeros > kMaxTrailingZeros) {
    *out++ = digits[0];
    if (count > 1) {
      *out++ = '.';
      out = PutDigits(digits + 1, count - 1, out);
    }
    const int exponent = point - 1;
    *out++ = 'e';
    *out++ = exponent < 0 ? '-' : '+';
    const int magnitude = std::abs(exponent);
    if (magnitude >= 100) *out++ = static_cast<char>('0' + magnitude / 100);
    return PutPair(magnitude % 100, out);
  }
  if (leading_zeros >= 0) {
    *out++ = '.';
    std::fill_n(out, kMaxLeadingZeros, '0');
    return PutDigits(digits, count, out + leading_zeros);
  }
  if (trailing_zeros >= 0) {
    out = PutDigits(digits, count, out);
    std::fill_n(out, kMaxTrailingZeros, '0');
    return out + trailing_zeros;
  }
  out = PutDigits(digits, point, out);
  *out++ = '.';
  return PutDigits(digits + point, count - point, out);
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
  char text[2 * kShortestFormCapacity];
  char* end = text;
  if (std::signbit(value)) *end++ = '-';
  if (std::isnan(value)) {
    end = std::copy_n("NaN", 3, end);
  } else if (std::isinf(value)) {
    end = std::copy_n("Infinity", 8, end);
  } else {
    Decimal decimal;
    Shortest(std::fabs(value), decimal);
    end = WriteShortest(decimal, end);
  }
  // Built in place, so that a result of any length costs the heap at most once.
  return std::string(text, end);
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
