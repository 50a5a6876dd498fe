#include "qxutil/common/amounts.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <span>
#include <string_view>

#include "common/lenient_text.h"
#include "qxutil/strings/number_conversions.h"
#include "strings/floating_point.h"
#include "strings/view.h"

namespace fw {
namespace {

constinit std::atomic<FinancialDigitalType> g_unit_style = FinancialDigitalType::kDomestic;

struct Unit {
  double size;
  std::wstring_view word;
};

// Largest first.
constexpr Unit kDomesticUnits[] = {{1e12, L"万亿"}, {1e8, L"亿"}, {1e4, L"万"}};
constexpr Unit kUniversalUnits[] = {{1e12, L"T"}, {1e9, L"B"}, {1e6, L"M"}, {1e3, L"K"}};
constexpr Unit kNoUnit = {1, L""};

constexpr double kNegligible = 0.000001;
constexpr int kDecimals = 2;

enum class TrailingZeros { kKeep, kRemove };

const Unit& ChooseUnit(double magnitude, FinancialDigitalType style) {
  std::span<const Unit> units = kDomesticUnits;
  if (style == FinancialDigitalType::kUniversal) units = kUniversalUnits;
  const auto found =
      std::ranges::find_if(units, [=](const Unit& unit) { return magnitude > unit.size; });
  return found != units.end() ? *found : kNoUnit;
}

std::wstring Abbreviate(double value, FinancialDigitalType style, TrailingZeros zeros) {
  const double magnitude = std::fabs(value);
  if (magnitude <= kNegligible) return L"0";

  const Unit& unit = ChooseUnit(magnitude, style);
  const std::string fixed = qx::detail::FormatFixed(magnitude / unit.size, kDecimals);
  std::string_view number = fixed;
  if (zeros == TrailingZeros::kRemove) number = qx::detail::WithoutTrailingZeros<char>(number);

  std::wstring text = value < 0 ? L"-" : L"";
  text.append(number.begin(), number.end()).append(unit.word);
  return text;
}

}  // namespace

namespace system_util {

FinancialDigitalType GetFinancialDigitalType() { return g_unit_style; }

void SetFinancialDigitalType(const FinancialDigitalType& value) { g_unit_style = value; }

}  // namespace system_util

namespace convert_util {

std::wstring FormatWY(double value) {
  return Abbreviate(value, g_unit_style, TrailingZeros::kKeep);
}

std::wstring FormatWY(int64_t value) {
  // A double holds every integer near a unit exactly, so the choice is not affected by rounding.
  const auto real = static_cast<double>(value);
  const FinancialDigitalType style = g_unit_style;
  if (ChooseUnit(std::fabs(real), style).word.empty()) return qx::Int64ToString16(value);
  return Abbreviate(real, style, TrailingZeros::kKeep);
}

std::wstring FormatWYNoLastZero(double value) {
  return Abbreviate(value, g_unit_style, TrailingZeros::kRemove);
}

std::wstring FormatWYNoLastZeroDomestic(double value) {
  return Abbreviate(value, FinancialDigitalType::kDomestic, TrailingZeros::kRemove);
}

std::wstring FormatWYNoLastZeroUniversal(double value) {
  return Abbreviate(value, FinancialDigitalType::kUniversal, TrailingZeros::kRemove);
}

std::wstring DeleteLastZero(const wchar_t* text) {
  return std::wstring(qx::detail::WithoutTrailingZeros<wchar_t>(text));
}

std::wstring FormatWidthPrecision(const int& precision, const double& value) {
  return qx::FormatWidthPrecision(precision, value);
}

void MakeSurePostive(std::wstring& text) { qx::MakeSurePostive(text); }

std::wstring ConvertAccountingFormat(const std::wstring& text) {
  constexpr size_t kGroupSize = 3;
  const bool is_negative = text.starts_with(L'-');
  const std::wstring_view number = is_negative ? qx::detail::UntilNul(text) : text;
  const size_t first = is_negative ? 1 : 0;
  const size_t point = std::min(number.find(L'.'), number.size());

  std::wstring grouped;
  for (size_t i = 0; i < point; ++i) {
    if (i > first && (point - i) % kGroupSize == 0) grouped += L',';
    grouped += number[i];
  }
  return grouped.append(number, point);
}

std::wstring ConvertAccountingFormatWidthPrecision(const int& precision, const double& value) {
  return ConvertAccountingFormat(FormatWidthPrecision(precision, value));
}

}  // namespace convert_util
}  // namespace fw
