/*
 * Tests the formatting of amounts with Chinese or universal units, the grouping of thousands, and
 * conversions between integers and text. The choice of units is one setting shared by the process,
 * so the test that changes it ends by restoring the domestic kind that other tests expect. Tables
 * hold the boundary values, most of them just at, above or below a unit.
 */
#include "qxutil/common/amounts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "qxutil/common/integer_texts.h"

namespace fw::convert_util {
namespace {

using namespace std::string_literals;

TEST(Amounts, AUnitMustBeExceeded) {
  // A unit is used only above its size: 10,000 stays plain in the domestic form but has passed a
  // thousand and becomes 10K in the universal one. The unit is chosen before rounding, so
  // 99,999,999 gives 10000.00万 rather than 1.00亿. Tiny values become a plain 0, while -0.001 keeps
  // its sign.
  const struct {
    double value;
    const wchar_t* domestic;
    const wchar_t* short_domestic;
    const wchar_t* short_universal;
  } rows[] = {
      {-0.000001, L"0", L"0", L"0"},
      {-0.001, L"-0.00", L"-0", L"-0"},
      {100.5, L"100.50", L"100.5", L"100.5"},
      {10'000, L"10000.00", L"10000", L"10K"},
      {-12'345.6, L"-1.23万", L"-1.23万", L"-12.35K"},
      {99'999'999, L"10000.00万", L"10000万", L"100M"},
      {3e9, L"30.00亿", L"30亿", L"3B"},
      {1.5e12, L"1.50万亿", L"1.5万亿", L"1.5T"},
      {NAN, L"nan", L"nan", L"nan"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(FormatWY(row.value), row.domestic);
    EXPECT_EQ(FormatWYNoLastZero(row.value), row.short_domestic);
    EXPECT_EQ(FormatWYNoLastZeroUniversal(row.value), row.short_universal);
  }
  // Divided by a million million, the value still has 289 digits before the point, far more than a
  // small fixed buffer would hold.
  EXPECT_EQ(FormatWY(2e300).size(), 289 + std::wstring(L".00万亿").size());
}

TEST(Amounts, IntegersHaveDecimalsOnlyWithAUnit) {
  // INT64_MIN has no positive counterpart in 64 bits, so its size cannot be found by negating it
  // as an integer.
  const std::pair<int64_t, const wchar_t*> rows[] = {
      {0, L"0"}, {-10'000, L"-10000"}, {10'001, L"1.00万"}, {INT64_MIN, L"-9223372.04万亿"}};
  for (const auto& [value, text] : rows) EXPECT_EQ(FormatWY(value), text);
}

TEST(Amounts, OnlyTheUniversalSettingChangesTheWords) {
  EXPECT_EQ(system_util::GetFinancialDigitalType(), FinancialDigitalType::kDomestic);
  system_util::SetFinancialDigitalType(FinancialDigitalType::kUniversal);
  EXPECT_EQ(FormatWY(25'000.0), L"25.00K");
  EXPECT_EQ(FormatWY(int64_t{1500}), L"1.50K");
  EXPECT_EQ(FormatWYNoLastZero(25'000), L"25K");
  EXPECT_EQ(FormatWYNoLastZeroDomestic(25'000), L"2.5万");

  // A value outside the named ones is stored as given, but formatting treats it as domestic.
  system_util::SetFinancialDigitalType(FinancialDigitalType{2});
  EXPECT_EQ(system_util::GetFinancialDigitalType(), FinancialDigitalType{2});
  EXPECT_EQ(FormatWY(25'000.0), L"2.50万");
  system_util::SetFinancialDigitalType(FinancialDigitalType::kDomestic);
}

TEST(Amounts, OnlyDecimalsLoseTheirZeros) {
  // Zeros are removed only after a point, so 100 keeps its own. The point goes as well, except
  // when nothing stands before it.
  const std::pair<const wchar_t*, const wchar_t*> rows[] = {
      {L"12.50", L"12.5"}, {L"100.00", L"100"}, {L"100", L"100"}, {L".00", L"."}, {L"", L""}};
  for (const auto& [text, shortened] : rows) EXPECT_EQ(DeleteLastZero(text), shortened);
}

TEST(Amounts, GroupsThousands) {
  const std::pair<const wchar_t*, const wchar_t*> rows[] = {{L"1234567.8912", L"1,234,567.8912"},
                                                            {L"-123456", L"-123,456"},
                                                            {L"-1234", L"-1,234"},
                                                            {L"123", L"123"},
                                                            {L".5", L".5"},
                                                            {L"-", L"-"},
                                                            {L"", L""}};
  for (const auto& [text, grouped] : rows) EXPECT_EQ(ConvertAccountingFormat(text), grouped);
  // The s suffix keeps what follows the embedded zero character. A positive number carries that
  // tail along, while a negative one ends at the zero.
  EXPECT_EQ(ConvertAccountingFormat(L"1234.\0x"s), L"1,234.\0x"s);
  EXPECT_EQ(ConvertAccountingFormat(L"-1234.\0x"s), L"-1,234.");
  // Rounding comes before grouping, so the digit gained by the carry gets its comma.
  EXPECT_EQ(ConvertAccountingFormatWidthPrecision(2, 999.999), L"1,000.00");
  // Without decimals the fraction is cut off, not rounded to 2,000.
  EXPECT_EQ(ConvertAccountingFormatWidthPrecision(0, -1999.9), L"-1,999");

  // Rounding a small negative value can leave a minus sign in front of a zero, which the next call
  // removes.
  std::wstring zero = FormatWidthPrecision(2, -0.001);
  MakeSurePostive(zero);
  EXPECT_EQ(zero, L"0.00");
}

TEST(IntegerTexts, OnlyWidthsTwoAndThreeFill) {
  EXPECT_EQ(IntToStr(5, 2), "05");
  // The sign counts towards the width, so only one zero is added.
  EXPECT_EQ(IntToStr(-5, 3), "-05");
  EXPECT_EQ(IntToStr(5, 4), "5");
  EXPECT_EQ(Int642String(INT64_MIN), "-9223372036854775808");
}

TEST(IntegerTexts, ReadTheLeadingNumber) {
  // Leading blanks are skipped and reading stops at the first character that doesn't fit. No
  // digits give 0, and a number too large gives the largest value.
  const std::pair<const wchar_t*, int64_t> decimal[] = {{L"  -42abc", -42},
                                                        {L"+5000000000", 5'000'000'000},
                                                        {L"abc", 0},
                                                        {L"99999999999999999999", INT64_MAX}};
  for (const auto& [text, value] : decimal) EXPECT_EQ(WString2Int64(text), value) << text;

  // Both prefixes are optional. Nine hexadecimal digits exceed 32 bits and give the largest value
  // instead of losing the upper digit.
  const std::pair<const wchar_t*, unsigned long> hexadecimal[] = {
      {L"#FF0000", 0xFF0000}, {L" 0xffz", 0xFF}, {L"#", 0}, {L"123456789", 0xFFFFFFFF}};
  for (const auto& [text, value] : hexadecimal) EXPECT_EQ(StringToDWORD(text), value) << text;
}

}  // namespace
}  // namespace fw::convert_util
