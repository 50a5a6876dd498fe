#pragma once

// Numbers to decimal text and back. Nothing here depends on the locale, throws on bad input or
// keeps state.

#include <cstddef>
#include <cstdint>
#include <string>

#include "qxutil/base/export.h"
#include "qxutil/strings/string_piece.h"

namespace qx {

/// Plain decimal digits, with '-' before a negative value.
QX_API std::string IntToString(int value);
QX_API string16 IntToString16(int value);
QX_API std::wstring IntToWString(int value);
QX_API std::string UintToString(unsigned value);
QX_API string16 UintToString16(unsigned value);
QX_API std::string Int64ToString(int64_t value);
QX_API string16 Int64ToString16(int64_t value);
QX_API std::string Uint64ToString(uint64_t value);
QX_API string16 Uint64ToString16(uint64_t value);

/// The shortest text that reads back as `value`. No zero stands before the point (".5"), and an
/// exponent replaces four or more leading zeros ("1e-05") or six or more trailing ones ("1e+06").
/// The special values are "-0", "Infinity", "-Infinity", "NaN" and "-NaN".
QX_API std::string DoubleToString(double value);

/// `value` rounded to `precision` decimals ("3.14"). With a precision of 0 or less it is not
/// rounded but cut towards zero: -2.7 gives "-2".
QX_API std::wstring FormatWidthPrecision(const int& precision, const double& value);

/// Removes a leading '-' unless a digit from 1 to 9 follows somewhere: "-0.00" becomes "0.00".
QX_API void MakeSurePostive(std::wstring& text);

/// Reads an optional sign and ASCII digits. True only if that is all of `input` and the number
/// fits; "-0" fits an unsigned type.
///
/// `*output` is written on failure too: " 42" and "42x" leave 42, a number out of range leaves the
/// nearest limit of the type, and a text without digits leaves 0.
QX_API bool StringToInt(StringPiece input, int* output);
QX_API bool StringToInt(StringPiece16 input, int* output);
QX_API bool StringToUint(StringPiece input, unsigned* output);
QX_API bool StringToUint(StringPiece16 input, unsigned* output);
QX_API bool StringToInt64(StringPiece input, int64_t* output);
QX_API bool StringToInt64(StringPiece16 input, int64_t* output);
QX_API bool StringToUint64(StringPiece input, uint64_t* output);
QX_API bool StringToUint64(StringPiece16 input, uint64_t* output);
QX_API bool StringToSizeT(StringPiece input, size_t* output);
QX_API bool StringToSizeT(StringPiece16 input, size_t* output);

/// The number if the form above accepts `input`, else `default_value`. A plain 0 is also a null
/// pointer, so give a zero default its type: `StringToInt64(text, 0LL)`.
QX_API int StringToInt(StringPiece input, int default_value);
QX_API int StringToInt(StringPiece16 input, int default_value);
QX_API unsigned StringToUint(StringPiece input, unsigned default_value);
QX_API unsigned StringToUint(StringPiece16 input, unsigned default_value);
QX_API int64_t StringToInt64(StringPiece input, int64_t default_value);
QX_API int64_t StringToInt64(StringPiece16 input, int64_t default_value);
QX_API uint64_t StringToUint64(StringPiece input, uint64_t default_value);
QX_API uint64_t StringToUint64(StringPiece16 input, uint64_t default_value);
QX_API size_t StringToSizeT(StringPiece input, size_t default_value);
QX_API size_t StringToSizeT(StringPiece16 input, size_t default_value);

/// Like StringToInt in base 16, with an optional "0x" after the sign. A positive number is a 32-bit
/// pattern: "FFFFFFFF" succeeds with -1, and a longer one fails with -1.
QX_API bool HexStringToInt(StringPiece input, int* output);

/// Reads a decimal number with an optional sign and exponent, or "inf", "infinity" or "nan", as the
/// nearest double. `input` ends at its first NUL and may have spaces (0x20 only) at both ends.
///
/// False if anything else is there, or if the result overflows or is too small for a normal double.
/// `*output` then holds the leading number: 1.5 for "1.5x", infinity for "1e999", 0 if none.
QX_API bool StringToDouble(const std::string& input, double* output);
QX_API bool StringToDouble(const std::wstring& input, double* output);

/// The number if the form above accepts `input`, else `default_value`.
QX_API double StringToDouble(const std::string& input, double default_value);
QX_API double StringToDouble(const std::wstring& input, double default_value);

/// Like StringToDouble, but the number must be all of `input`: a space or a NUL fails.
QX_API bool StringToDoubleUntrimmed(const std::string& input, double* output);

}  // namespace qx
