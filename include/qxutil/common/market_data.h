#pragma once

// The conventions of market data: stock texts, missing figures and large trades.

#include <cstdint>
#include <string>

#include "qxutil/base/export.h"

namespace fw::convert_util {

/// Takes a stock text such as "600000.sh" apart. The market is 1 (Shanghai) for "sh" or "SH", and 0
/// (Shenzhen) for every other suffix. Without exactly one '.', the market is 0 and the code empty.
QX_API void ConvertToStock(const std::string& stock, short& market, std::string& code);

/// The stock text: `code` and ".sz" for market 0, ".sh" for market 1, or just "." for any other.
QX_API std::string ConveretStockToStr(short market, const std::string& code);

/// Whether a trade is large: more than 1000 lots, or worth more than 200000. `multiplier` is the
/// number of shares in a lot.
QX_API bool IsDaDantrade(const int& volume, const double& price, int multiplier);

/// Whether an integer is 87654321, the mark of a missing figure.
QX_API bool IsMeanlessData(const int& value);
QX_API bool IsMeanlessData(const int64_t& value);

/// Whether a floating-point figure is missing: 7654321.0 (not the integers' mark), NaN or infinite.
QX_API bool IsMeanlessData(const float& value);
QX_API bool IsMeanlessData(const double& value);

/// Whether a text is missing: null, empty or beginning with a NUL.
QX_API bool IsMeanlessData(const std::string& text);
QX_API bool IsMeanlessData(const char* text);

}  // namespace fw::convert_util
