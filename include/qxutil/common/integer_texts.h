#pragma once

// Integers to text and back, for callers that need no word of failure.

#include <cstdint>
#include <string>

#include "qxutil/base/export.h"

namespace fw::convert_util {

/// `value` in decimal. A `width` of 2 or 3 fills with zeros as "%02d" and "%03d" do; any other
/// width is ignored.
QX_API std::string IntToStr(int value, short width);

/// `value` in decimal.
QX_API std::string Int642String(const int64_t& value);

/// The decimal number that `text` begins with, after any white space: "  -42abc" gives -42. It is 0
/// if there is none, and the nearest limit if it does not fit.
QX_API int64_t String2Int64(const std::string& text);
QX_API int64_t WString2Int64(const std::wstring& text);

/// The hexadecimal number that `text`, which must not be null, begins with: "#FF0000", "0xff" or
/// "ff". It is 0 if there is none, and 0xFFFFFFFF if it does not fit.
QX_API unsigned long StringToDWORD(const wchar_t* text);

}  // namespace fw::convert_util
