#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "common/lenient_text.h"
#include "qxutil/common/qx_common.h"
#include "qxutil/strings/number_conversions.h"
#include "strings/floating_point.h"
#include "strings/trimmed.h"
#include "strings/view.h"

namespace qx {
namespace {

// Each is 1024 times the one before.
constexpr std::string_view kSizeUnits = "KMG";
constexpr int kBitsPerSizeUnit = 10;

std::string_view WithoutBlanks(std::string_view text) {
  return detail::Trimmed(text, TRIM_ALL, detail::IsOneOf<char>(" \r\n\t"));
}

// A size reads only if writing its number gives the same text again.
std::optional<uint64_t> ParsePlainSize(std::string_view number) {
  const uint64_t size = StringToUint64(number, uint64_t{0});
  if (number != Uint64ToString(size)) return std::nullopt;
  return size;
}

std::optional<uint64_t> ParseScaledSize(std::string_view number, int bits) {
  constexpr int kDecimals = 6;
  constexpr float kFirstTooLarge = 0x1p64f;
  const auto count = static_cast<float>(detail::ParseDecimalDouble(number).value);
  if (number != detail::WithoutTrailingZeros<char>(detail::FormatFixed(count, kDecimals))) {
    return std::nullopt;
  }
  const float size = std::ldexp(count, bits);
  if (std::isnan(size) || size < 0 || size >= kFirstTooLarge) return std::nullopt;
  return static_cast<uint64_t>(size);
}

template <class Real>
bool AreClose(Real a, Real b, double tolerance) {
  return std::fabs(a - b) < static_cast<Real>(tolerance);
}

template <class Container>
bool ArePairsClose(const Container& a, const Container& b, double tolerance) {
  return std::ranges::equal(a, b, [=](auto x, auto y) { return AreClose(x, y, tolerance); });
}

template <class Real>
bool AreSortedPairsClose(const std::unordered_set<Real>& a, const std::unordered_set<Real>& b,
                         double tolerance) {
  // A NaN has no place in an order.
  const auto is_nan = [](Real value) { return std::isnan(value); };
  if (std::ranges::any_of(a, is_nan) || std::ranges::any_of(b, is_nan)) return false;
  return ArePairsClose(std::set(a.begin(), a.end()), std::set(b.begin(), b.end()), tolerance);
}

}  // namespace

const float QXCommon::_EPSILON_FLOAT = 0.000001f;
const double QXCommon::_EPSILON_DOUBLE = 0.000001;

uint64_t QXCommon::toSize(const std::string& text, uint64_t fallback) {
  const size_t unit = text.empty() ? kSizeUnits.npos : kSizeUnits.find(text.back());
  if (unit == kSizeUnits.npos) return ParsePlainSize(WithoutBlanks(text)).value_or(fallback);

  const std::string_view number(text.data(), text.size() - 1);
  const int bits = (static_cast<int>(unit) + 1) * kBitsPerSizeUnit;
  return ParseScaledSize(WithoutBlanks(number), bits).value_or(fallback);
}

bool QXCommon::isPrimeNumber(uint64_t n) {
  if (n < 2 || n % 2 == 0) return n == 2;
  for (uint64_t divisor = 3; divisor <= n / divisor; divisor += 2) {
    if (n % divisor == 0) return false;
  }
  return true;
}

bool QXCommon::equal(float a, float b, float tolerance) { return AreClose(a, b, tolerance); }

bool QXCommon::equal(float a, float b, double tolerance) { return AreClose(a, b, tolerance); }

bool QXCommon::equal(double a, double b, float tolerance) { return AreClose(a, b, tolerance); }

bool QXCommon::equal(double a, double b, double tolerance) { return AreClose(a, b, tolerance); }

bool QXCommon::equal(const std::vector<float>& a, const std::vector<float>& b, float tolerance) {
  return ArePairsClose(a, b, tolerance);
}

bool QXCommon::equal(const std::vector<float>& a, const std::vector<float>& b, double tolerance) {
  return ArePairsClose(a, b, tolerance);
}

bool QXCommon::equal(const std::vector<double>& a, const std::vector<double>& b, float tolerance) {
  return ArePairsClose(a, b, tolerance);
}

bool QXCommon::equal(const std::vector<double>& a, const std::vector<double>& b, double tolerance) {
  return ArePairsClose(a, b, tolerance);
}

bool QXCommon::equal(const std::set<float>& a, const std::set<float>& b, float tolerance) {
  return ArePairsClose(a, b, tolerance);
}

bool QXCommon::equal(const std::set<float>& a, const std::set<float>& b, double tolerance) {
  return ArePairsClose(a, b, tolerance);
}

bool QXCommon::equal(const std::set<double>& a, const std::set<double>& b, float tolerance) {
  return ArePairsClose(a, b, tolerance);
}

bool QXCommon::equal(const std::set<double>& a, const std::set<double>& b, double tolerance) {
  return ArePairsClose(a, b, tolerance);
}

bool QXCommon::equal(const std::unordered_set<float>& a, const std::unordered_set<float>& b,
                     float tolerance) {
  return AreSortedPairsClose(a, b, tolerance);
}

bool QXCommon::equal(const std::unordered_set<float>& a, const std::unordered_set<float>& b,
                     double tolerance) {
  return AreSortedPairsClose(a, b, tolerance);
}

bool QXCommon::equal(const std::unordered_set<double>& a, const std::unordered_set<double>& b,
                     float tolerance) {
  return AreSortedPairsClose(a, b, tolerance);
}

bool QXCommon::equal(const std::unordered_set<double>& a, const std::unordered_set<double>& b,
                     double tolerance) {
  return AreSortedPairsClose(a, b, tolerance);
}

}  // namespace qx
