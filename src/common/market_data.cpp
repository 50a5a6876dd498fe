#include "qxutil/common/market_data.h"

#include <cmath>
#include <string_view>
#include <vector>

#include "strings/split.h"

namespace fw::convert_util {
namespace {

constexpr short kShenzhen = 0;
constexpr short kShanghai = 1;

constexpr int kLargeTradeLots = 1000;
constexpr double kLargeTradeAmount = 200'000;

constexpr int kMissingInteger = 87'654'321;
constexpr double kMissingReal = 7'654'321;

}  // namespace

void ConvertToStock(const std::string& stock, short& market, std::string& code) {
  const std::vector<std::string_view> pieces = qx::detail::SplitAt<char>(stock, ".");
  const bool has_suffix = pieces.size() == 2;
  market = has_suffix && (pieces[1] == "sh" || pieces[1] == "SH") ? kShanghai : kShenzhen;
  code = has_suffix ? pieces[0] : "";
}

std::string ConveretStockToStr(short market, const std::string& code) {
  if (market == kShenzhen) return code + ".sz";
  if (market == kShanghai) return code + ".sh";
  return code + '.';
}

bool IsDaDantrade(const int& volume, const double& price, int multiplier) {
  const int64_t shares = int64_t{volume} * multiplier;
  return volume > kLargeTradeLots || static_cast<double>(shares) * price > kLargeTradeAmount;
}

bool IsMeanlessData(const int& value) { return value == kMissingInteger; }

bool IsMeanlessData(const int64_t& value) { return value == kMissingInteger; }

bool IsMeanlessData(const float& value) { return IsMeanlessData(double{value}); }

bool IsMeanlessData(const double& value) { return value == kMissingReal || !std::isfinite(value); }

bool IsMeanlessData(const std::string& text) { return IsMeanlessData(text.c_str()); }

bool IsMeanlessData(const char* text) { return !text || *text == '\0'; }

}  // namespace fw::convert_util
