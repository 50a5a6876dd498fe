#pragma once

// Correctly rounded conversion between doubles and decimal text, whatever the locale.

#include <cstddef>
#include <string>
#include <string_view>

namespace qx::detail {

struct ParsedDouble {
  double value = 0;
  /// How much of the text was read, leading white space included; 0 if there was no number.
  size_t length = 0;
  /// The number overflowed to an infinity, or underflowed to a subnormal or to zero.
  bool out_of_range = false;
};

/// Reads the number that `text` begins with: ASCII white space, a sign, then a decimal number with
/// an optional exponent, "inf", "infinity", "nan" or "nan(<hexadecimal fraction>)" in any case.
/// Hexadecimal numbers are not read: "0x10" is 0 and ends before the 'x'.
ParsedDouble ParseDecimalDouble(std::string_view text);

/// The shortest text that reads back as `value`, in the form that qx::DoubleToString documents.
std::string FormatShortestDouble(double value);

/// `value` with `decimals` (0 or more) digits after the point, as a conforming "%.*f" writes it:
/// the exact binary value is rounded, ties go to even, and the text is never cut.
std::string FormatFixed(double value, int decimals);

}  // namespace qx::detail
