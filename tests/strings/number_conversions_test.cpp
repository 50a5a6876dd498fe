/*
 * Checks number and text conversions in both directions, including what a failed reading leaves in
 * its output. Most reading tests are tables of Reading rows that go through ExpectReadings, which
 * tries narrow and wide text, each with an output pointer and with a default. The writing tests
 * compare exact texts, then check many generated doubles by reading them back and by comparing
 * their digits with std::to_chars. The last test mutates texts and compares accepted readings with
 * the C runtime.
 */
#include "qxutil/strings/number_conversions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "support/fresh_process.h"
#include "support/mutation.h"

namespace qx {
namespace {

using namespace std::string_literals;

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kEpsilon = std::numeric_limits<double>::epsilon();

// Compared as bits, zeros and NaNs show their sign.
uint64_t Bits(double value) { return std::bit_cast<uint64_t>(value); }

// One text with the verdict and the value that parsing must leave. The output counts for refused
// texts too: a failed parse still writes its partial or clamped value.
template <class Number>
struct Reading {
  std::string text;
  bool accepted;
  Number output;
};

// Checks the narrow and wide overloads of `parse`, with an output and with a default.
template <class Number>
void ExpectReadings(auto parse, std::initializer_list<Reading<Number>> rows) {
  // No row expects 77, so a parse that leaves its output unwritten shows up as a mismatch, and a
  // returned default can't pass for a parsed value.
  constexpr Number kDefault = 77;
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.text));
    const auto check = [&](const auto& text) {
      Number output = kDefault;
      EXPECT_EQ(parse(text, &output), row.accepted);
      const Number or_default = parse(text, kDefault);
      // With ==, -0.0 would equal 0.0 and a NaN would differ from itself, so doubles go through
      // Bits.
      if constexpr (std::is_floating_point_v<Number>) {
        EXPECT_EQ(Bits(output), Bits(row.output)) << output;
        EXPECT_EQ(Bits(or_default), Bits(row.accepted ? row.output : kDefault));
      } else {
        EXPECT_EQ(output, row.output);
        EXPECT_EQ(or_default, row.accepted ? row.output : kDefault);
      }
    };
    check(row.text);
    // Each char is widened on its own, which is right for ASCII only, so rows must not hold other
    // characters.
    check(std::wstring(row.text.begin(), row.text.end()));
  }
}

TEST(Integers, FormatTheirExtremes) {
  EXPECT_EQ(IntToString(0), "0");
  EXPECT_EQ(IntToString(INT_MIN), "-2147483648");
  EXPECT_EQ(IntToString16(INT_MIN), L"-2147483648");
  EXPECT_EQ(IntToWString(INT_MAX), L"2147483647");
  EXPECT_EQ(UintToString(UINT_MAX), "4294967295");
  EXPECT_EQ(UintToString16(UINT_MAX), L"4294967295");
  EXPECT_EQ(Int64ToString(INT64_MIN), "-9223372036854775808");
  EXPECT_EQ(Int64ToString16(INT64_MIN), L"-9223372036854775808");
  EXPECT_EQ(Uint64ToString(UINT64_MAX), "18446744073709551615");
  EXPECT_EQ(Uint64ToString16(UINT64_MAX), L"18446744073709551615");
}

TEST(Integers, FailedReadingsLeaveThePartialOrClampedValue) {
  const auto parse = [](const auto& text, auto out) { return StringToInt(text, out); };
  // The octal escape in "4\0002" ends after three digits, so the text is '4', a zero byte and '2'.
  // The s suffix keeps all three, and the integer reader refuses the zero byte like any other
  // stray character. Surrounding blanks also fail, yet " \t42" still leaves 42.
  ExpectReadings<int>(parse, {{"+42", true, 42},
                              {"0000000000000042", true, 42},
                              {"2147483647", true, INT_MAX},
                              {"-2147483648", true, INT_MIN},
                              {"2147483648", false, INT_MAX},
                              {"-2147483649x", false, INT_MIN},
                              {" \t42", false, 42},
                              {"42 ", false, 42},
                              {"-42a", false, -42},
                              {"4\0002"s, false, 4},
                              {"+-42", false, 0},
                              {"0x10", false, 0},
                              {"-", false, 0},
                              {" ", false, 0},
                              {"", false, 0}});
  EXPECT_EQ(StringToInt(L"１", -1), -1);
}

TEST(Integers, EachTypeHasItsOwnLimits) {
  // A minus sign is no error by itself for unsigned types: "-000" is accepted as 0, while "-5"
  // goes below the range and leaves the minimum, 0.
  ExpectReadings<unsigned>([](const auto& text, auto out) { return StringToUint(text, out); },
                           {{"4294967295", true, UINT_MAX},
                            {"4294967296", false, UINT_MAX},
                            {"-000", true, 0},
                            {"-5", false, 0}});
  ExpectReadings<int64_t>([](const auto& text, auto out) { return StringToInt64(text, out); },
                          {{"9223372036854775807", true, INT64_MAX},
                           {"9223372036854775808", false, INT64_MAX},
                           {"-9223372036854775808", true, INT64_MIN},
                           {"-9223372036854775809", false, INT64_MIN}});
  // The two refused large values overflow at different steps. 1844674407370955161 * 10 still fits
  // and only adding the last 6 goes over, whereas for twenty nines the multiplication by ten
  // already does.
  ExpectReadings<uint64_t>([](const auto& text, auto out) { return StringToUint64(text, out); },
                           {{"18446744073709551615", true, UINT64_MAX},
                            {"18446744073709551616", false, UINT64_MAX},
                            {"99999999999999999999", false, UINT64_MAX},
                            {"-1", false, 0}});
  // The expected SIZE_MAX is 2^64 - 1, so this row holds only where size_t has 64 bits.
  ExpectReadings<size_t>([](const auto& text, auto out) { return StringToSizeT(text, out); },
                         {{"18446744073709551615", true, SIZE_MAX}, {"-1", false, 0}});
}

// Up to eight hex digits fill the 32 bits of an int, so "FFFFFFFF" is -1 and not an overflow.
// "100000000" is one over that and clamps to 0xFFFFFFFF, again -1 but refused. Negative texts stop
// at INT_MIN, so "-80000001" clamps there.
TEST(Integers, HexadecimalTextIsABitPattern) {
  const Reading<int> rows[] = {
      {"0x1F", true, 31},
      {"0Xfa", true, 250},
      {"-0x10", true, -16},
      {"FFFFFFFF", true, -1},
      {"80000000", true, INT_MIN},
      {"-80000000", true, INT_MIN},
      {"100000000", false, -1},
      {"-80000001", false, INT_MIN},
      {"0x", false, 0},
      {"1g", false, 1},
      {" a", false, 10},
  };
  for (const auto& row : rows) {
    int output = 77;
    EXPECT_EQ(HexStringToInt(row.text, &output), row.accepted) << row.text;
    EXPECT_EQ(output, row.output) << row.text;
  }
}

void ExpectDoubles(std::initializer_list<Reading<double>> rows) {
  ExpectReadings<double>([](const auto& text, auto out) { return StringToDouble(text, out); },
                         rows);
}

// Spaces around the number are allowed but tabs are not. A zero byte ends the text here, so
// "1.5\0x" is accepted, unlike in the integer readings. An exponent without digits is refused but
// keeps the mantissa: "1e+" leaves 1.
TEST(Doubles, AreReadOnlyFromWholeDecimalTexts) {
  ExpectDoubles({{" 1.5 ", true, 1.5},
                 {"+.5", true, 0.5},
                 {"5.", true, 5},
                 {"-12.5E+1", true, -125},
                 {"-0", true, -0.0},
                 {"1.5\0x"s, true, 1.5},
                 {"\t1.5", false, 1.5},
                 {"1.5\t", false, 1.5},
                 {"1e+", false, 1},
                 {"0x10", false, 0},
                 {"+-1", false, 0},
                 {"--1", false, 0},
                 {"- 1", false, 0},
                 {"-.", false, 0},
                 {"", false, 0}});
}

// The size of the whole number decides, not that of the written exponent. A one with 400 zeros and
// "e-5" is 1e395, still too large, and "0." with 400 zeros and "1e5" is 1e-396, which leaves 0. A
// zero mantissa is accepted with an exponent as large as 999. Subnormals are refused although
// their value is delivered.
TEST(Doubles, OutOfRangeFailsWithInfinityZeroOrTheSubnormal) {
  const std::string zeros(400, '0');
  ExpectDoubles({{"1.7976931348623157e308", true, std::numeric_limits<double>::max()},
                 {"2.2250738585072014e-308", true, std::numeric_limits<double>::min()},
                 {"0e999", true, 0},
                 {"1e309", false, kInfinity},
                 {"-1e+999", false, -kInfinity},
                 {"1e99999999999999999999", false, kInfinity},
                 {"1" + zeros + "e-5", false, kInfinity},
                 {"-1e-400", false, -0.0},
                 {"1e-99999999999999999999", false, 0},
                 {"0." + zeros + "1e5", false, 0},
                 {"1e-310", false, 1e-310},
                 {"4.9e-324", false, std::numeric_limits<double>::denorm_min()}});
}

// A payload in brackets goes into the fraction bits: 0x1f is combined with the exponent bits of
// infinity, without the quiet bit. A payload of 0 would leave infinity itself that way, so
// "nan(0)" must give the plain quiet NaN. Incomplete names are refused but still leave the
// infinity or NaN they began.
TEST(Doubles, InfinityAndNanHaveNames) {
  ExpectDoubles({{"INF", true, kInfinity},
                 {"-Infinity", true, -kInfinity},
                 {"infin", false, kInfinity},
                 {"NaN", true, kNan},
                 {"-nan", true, -kNan},
                 {"nan(0)", true, kNan},
                 {"nan( 0x1f )", true, std::bit_cast<double>(Bits(kInfinity) | 0x1F)},
                 {"nan(xyz)", false, kNan},
                 {"nan(1", false, kNan}});
}

TEST(Doubles, ExactHalvesRoundToEven) {
  // 1 + 2^-53 and 1 + 3 * 2^-53.
  const std::string half = "1.00000000000000011102230246251565404236316680908203125";
  // The first tie lies between 1 and 1 + kEpsilon and goes down to 1, the second between 1 +
  // kEpsilon and 1 + 2 * kEpsilon and goes up. Appending "0001" puts the text just above the tie,
  // so digits far beyond the seventeenth must still affect the rounding.
  ExpectDoubles(
      {{half, true, 1},
       {half + "0001", true, 1 + kEpsilon},
       {"1.00000000000000033306690738754696212708950042724609375", true, 1 + 2 * kEpsilon}});
}

TEST(Doubles, UntrimmedReadingAllowsNothingAroundTheNumber) {
  double value;
  EXPECT_TRUE(StringToDoubleUntrimmed("1.5", &value));
  EXPECT_EQ(value, 1.5);
  // The last text has a trailing zero byte inside its length, which this reader refuses although
  // StringToDouble would stop there and accept.
  for (const std::string& text : {" 1.5"s, "1.5 "s, "1.5\0"s}) {
    EXPECT_FALSE(StringToDoubleUntrimmed(text, &value)) << text;
  }
}

TEST(Doubles, WideSymbolsNeverBecomeDigits) {
  // This code page's best fit for the infinity sign is '8'; the low byte of U+0131 is '1'.
  if (!qxtest::InFreshProcess({.code_page = qxtest::CodePage::k1252})) return;
  // A result of -1 is the default, so each text was refused; "1２" shows that a valid first digit
  // is not enough.
  for (const wchar_t* text : {L"∞", L"\u0131", L"1２"}) EXPECT_EQ(StringToDouble(text, -1.0), -1);
}

TEST(Doubles, AreWrittenInTheirShortestForm) {
  // The rows fix where the exponent form begins. Whole numbers take up to five padding zeros, so
  // 1200000 stays plain and 12000000, with six, becomes "1.2e+07". Fractions take up to three
  // zeros after the point: ".00012" but "1e-05". The first two exact halves are 2^50 + 0.25 and
  // 2^50 + 0.75, which end in .2 and .8.
  const std::pair<double, const char*> rows[] = {
      {0.0, "0"},
      {-0.0, "-0"},
      {0.1, ".1"},
      {-0.5, "-.5"},
      {0.00012, ".00012"},
      {0.00001, "1e-05"},
      {0.000015, "1.5e-05"},
      {1.5, "1.5"},
      {123.45, "123.45"},
      {1234567, "1234567"},
      {100000, "100000"},
      {1200000, "1200000"},
      {1000000, "1e+06"},
      {12000000, "1.2e+07"},
      {1e23, "1e+23"},
      {1e100, "1e+100"},
      {0.1 + 0.2, ".30000000000000004"},
      {1.2345678901234568e21, "1234567890123456800000"},
      // Exact halves between two shortest candidates go to the even one.
      {0x1.0000000000001p50, "1125899906842624.2"},
      {0x1.0000000000003p50, "1125899906842624.8"},
      {0x1.fffffffffffffp51, "4503599627370495.5"},
      {0x1p52, "4503599627370496"},
      {0x1p-14, "6.103515625e-05"},
      {1234.5, "1234.5"},
      {99999.99, "99999.99"},
      {5e-324, "5e-324"},
      {-2.2250738585072014e-308, "-2.2250738585072014e-308"},
      {-kInfinity, "-Infinity"},
      {kNan, "NaN"},
  };
  for (const auto& [value, text] : rows) EXPECT_EQ(DoubleToString(value), text);
}

TEST(Doubles, SurviveARoundTripBitForBit) {
  // The fixed seed makes a failure repeatable.
  std::mt19937_64 random(1);
  for (int i = 0; i < 200'000; ++i) {
    // Random bits alone would nearly always take the exponent form.
    const double value = i % 2 ? std::bit_cast<double>(random())
                               : std::ldexp(random() >> random() % 64, -static_cast<int>(i % 61));
    // StringToDouble refuses subnormals, so the call below would return kNan for them. This also
    // skips zeros, infinities and NaNs.
    if (!std::isnormal(value)) continue;
    const std::string text = DoubleToString(value);
    ASSERT_EQ(Bits(StringToDouble(text, kNan)), Bits(value)) << text;
  }
}

// The sign of `text`, its significant digits and the power of ten of the first: "-.05" and
// "-5e-02" are both (true, "5", -2).
std::tuple<bool, std::string, int> SignDigitsAndExponent(std::string_view text) {
  const bool negative = text.starts_with('-');
  if (negative) text.remove_prefix(1);
  // find gives npos when there is no exponent; min turns that into the end of the text, so the
  // mantissa is then everything.
  const size_t e = std::min(text.find('e'), text.size());
  int exponent = 0;
  if (e < text.size()) {
    // std::from_chars does not take a leading '+', so it is stepped over; a '-' is left for it to
    // read.
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.end(), exponent);
  }
  const std::string_view mantissa = text.substr(0, e);
  // The index of the point is the number of digits before it. Without a point, all the digits come
  // before it.
  const size_t point = std::min(mantissa.find('.'), mantissa.size());
  std::string digits;
  for (const char c : mantissa) {
    if (c != '.') digits += c;
  }
  const size_t first = digits.find_first_not_of('0');
  // Zero has no first significant digit, so it gets a fixed form with exponent 0.
  if (first == digits.npos) return {negative, "0", 0};
  digits.erase(0, first);
  digits.erase(digits.find_last_not_of('0') + 1);
  // For ".05" the point is at 0 and one zero was dropped: 0 + 0 - 1 - 1 = -2. For "5e-02" it is -2
  // + 1 - 0 - 1 = -2. Trailing zeros don't enter into it.
  return {negative, digits, exponent + static_cast<int>(point) - static_cast<int>(first) - 1};
}

// The standard library's shortest form is the shortest that reads back, the nearest of those.
TEST(Doubles, HaveTheDigitsOfTheStandardShortestForm) {
  std::vector<double> values;
  constexpr uint64_t kLastFraction = (uint64_t{1} << 52) - 1;
  // The biased exponent 2047 belongs to infinities and NaNs, and 0 to zeros and subnormals, so the
  // loop runs from 1 to 2046.
  constexpr int kExponents = 2047;
  // Every exponent, at and beside a power of two, where the gap below is half the gap above.
  for (uint64_t exponent = 1; exponent < kExponents; ++exponent) {
    for (const uint64_t fraction : {uint64_t{0}, uint64_t{1}, uint64_t{2}, uint64_t{3},
                                    kLastFraction - 1, kLastFraction, kLastFraction / 2}) {
      values.push_back(std::bit_cast<double>(exponent << 52 | fraction));
    }
  }
  // Beside powers of ten, whose shortest forms are short or sit at a change of length.
  for (int power = -30; power <= 30; ++power) {
    double below = std::pow(10.0, power);
    double above = below;
    values.push_back(below);
    for (int step = 0; step < 20; ++step) {
      // Each step moves on from the previous neighbour, so the 20 steps cover 20 adjacent doubles
      // on either side of the power.
      values.push_back(below = std::nextafter(below, 0.0));
      values.push_back(above = std::nextafter(above, kInfinity));
    }
  }
  // Prices in cents, and numbers that need every digit.
  std::mt19937_64 random(1);
  for (int i = 0; i < 100'000; ++i) {
    values.push_back(static_cast<double>(random() % 100'000'000) / 100);
    // Shifting by 11 leaves 53 bits, as many as a double holds, so the cast is exact.
    values.push_back(std::ldexp(static_cast<double>(random() >> 11), -static_cast<int>(i % 80)));
    values.push_back(std::bit_cast<double>(random()));
  }

  for (const double value : values) {
    if (!std::isfinite(value)) continue;
    char expected[32];
    // to_chars writes no terminator, so the end of the text is taken from the pointer it returns.
    const char* const end =
        std::to_chars(expected, std::end(expected), value, std::chars_format::scientific).ptr;
    // The two sides lay out numbers differently, so they are compared by sign, digits and exponent
    // instead of as text.
    ASSERT_EQ(SignDigitsAndExponent(DoubleToString(value)),
              SignDigitsAndExponent(std::string_view(expected, end)))
        << std::string_view(expected, end);
  }
}

TEST(FixedPrecision, RoundsDecimalsAndTruncatesWholeNumbers) {
  // With decimals the value is rounded, and the exact half 0.125 goes to the even 0.12. At
  // precision 0 or below the fraction is cut off instead, so -2.7 gives "-2". A negative value
  // that shrinks to nothing keeps its sign in "-0.00" but loses it in the whole-number form.
  const struct {
    int precision;
    double value;
    std::wstring text;
  } rows[] = {
      {2, 3.14159, L"3.14"},
      {2, 0.999, L"1.00"},
      {2, 0.125, L"0.12"},
      {2, -0.001, L"-0.00"},
      {0, -2.7, L"-2"},
      {-1, 2.7, L"2"},
      {0, -0.5, L"0"},
      {0, 1e30, L"1000000000000000019884624838656"},
      {80, 0.5, L"0.5" + std::wstring(79, L'0')},
  };
  for (const auto& row : rows) EXPECT_EQ(FormatWidthPrecision(row.precision, row.value), row.text);
  // The largest magnitude has 309 digits before the point, so with sign, point and two decimals
  // the text has 313 characters.
  EXPECT_TRUE(FormatWidthPrecision(2, std::numeric_limits<double>::lowest()).ends_with(L"368.00"));
}

TEST(FixedPrecision, NegativeZeroLosesItsSign) {
  // The minus goes when no digit from 1 to 9 follows it, which is why "-abc" and a lone "-" lose
  // theirs too.
  const std::pair<std::wstring, std::wstring> rows[] = {
      {L"-0.00", L"0.00"}, {L"-0.01", L"-0.01"}, {L"-10", L"-10"}, {L"0", L"0"},
      {L"-abc", L"abc"},   {L"-", L""},          {L"", L""},
  };
  // The pair is copied because MakeSurePostive changes its argument in place.
  for (auto [text, expected] : rows) {
    MakeSurePostive(text);
    EXPECT_EQ(text, expected);
  }
}

TEST(Numbers, MutatedTextsAgreeWithTheRuntimeWhenAccepted) {
  qxtest::GuardedBuffer wide;
  qxtest::ForEachMutation(
      {"-9223372036854775808", "+0x7fffffff", " -12.5e+300 ", ".0001e-320", "nan( 0x1f )"},
      [&](std::string_view input) {
        // The runtime functions need a terminated text, which a string_view does not promise.
        const std::string text(input);
        if (int64_t value; StringToInt64(input, &value)) {
          EXPECT_EQ(value, std::strtoll(text.c_str(), nullptr, 10));
        }
        if (int value; HexStringToInt(input, &value)) {
          // Reading 64 bits and then narrowing gives "FFFFFFFF" as -1, the way HexStringToInt
          // treats it.
          EXPECT_EQ(value, static_cast<int>(std::strtoll(text.c_str(), nullptr, 16)));
        }
        if (double value; StringToDouble(text, &value) && !std::isnan(value)) {
          EXPECT_EQ(value, std::strtod(text.c_str(), nullptr));
        }
        // The result is ignored; the call is there for its reads of the wide copy in the guarded
        // buffer.
        StringToUint(wide.PlaceWide(input), 0u);
      });
}

}  // namespace
}  // namespace qx
