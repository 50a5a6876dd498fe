#pragma once

// Market figures as display texts. Rounding is that of "%.*f", no number is ever cut short, and
// nothing depends on the locale. Any thread may call.

#include <cstdint>
#include <string>

#include "qxutil/base/export.h"

/// The unit words of abbreviated amounts. Any other value counts as kDomestic.
enum class FinancialDigitalType : int {
  kDomestic = 0,   ///< 万 (10^4), 亿 (10^8) and 万亿 (10^12).
  kUniversal = 1,  ///< K, M, B and T.
};

namespace fw::system_util {

/// The process's unit words for FormatWY() and FormatWYNoLastZero(); kDomestic until it is set.
QX_API FinancialDigitalType GetFinancialDigitalType();
QX_API void SetFinancialDigitalType(const FinancialDigitalType& value);

}  // namespace fw::system_util

namespace fw::convert_util {

/// `value` with two decimals, in the largest unit that its magnitude exceeds: 12345.0 gives
/// "1.23万" but 10000.0 gives "10000.00". Rounding never moves it to the next unit. Within 0.000001
/// of zero the text is "0".
QX_API std::wstring FormatWY(double value);

/// The same, except that a value without a unit has no decimals: "9999".
QX_API std::wstring FormatWY(int64_t value);

/// FormatWY() without trailing zeros: "12万", "100.5". The sign stays, so -0.001 gives "-0".
QX_API std::wstring FormatWYNoLastZero(double value);

/// FormatWYNoLastZero() with fixed unit words, whatever the process's setting is.
QX_API std::wstring FormatWYNoLastZeroDomestic(double value);
QX_API std::wstring FormatWYNoLastZeroUniversal(double value);

/// `text`, which must not be null, without the zeros that end its decimals, and without the point
/// if none are left: "12.50" gives "12.5" and "12.00" gives "12". "100" stays as it is.
QX_API std::wstring DeleteLastZero(const wchar_t* text);

/// The same as their namesakes in `qx`.
QX_API std::wstring FormatWidthPrecision(const int& precision, const double& value);
QX_API void MakeSurePostive(std::wstring& text);

/// Puts commas between the thousands: "-1234567.891" gives "-1,234,567.891". Whatever stands
/// between a leading '-' and the first '.' is grouped, digits or not. Only a text with that sign
/// ends at a NUL.
QX_API std::wstring ConvertAccountingFormat(const std::wstring& text);

/// ConvertAccountingFormat() of FormatWidthPrecision().
QX_API std::wstring ConvertAccountingFormatWidthPrecision(const int& precision,
                                                          const double& value);

}  // namespace fw::convert_util
