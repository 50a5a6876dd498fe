#pragma once

// The library's only calls of the system's code-page converters.

#include <string>
#include <string_view>

namespace qx::detail {

/// Simplified Chinese. Names in `fw` that say "ANSI" mean this, whatever the system's code page is.
inline constexpr unsigned kCodePageGbk = 936;

/// Converts all of `text`, NULs included. The system substitutes for what is ill-formed or has no
/// equivalent. Empty if it refuses the code page, or if `text` has 2^31 units or more.
std::wstring DecodeCodePage(std::string_view text, unsigned code_page);
std::string EncodeCodePage(std::wstring_view text, unsigned code_page);

/// Converts between two code pages by way of UTF-16.
std::string ConvertCodePage(std::string_view text, unsigned from, unsigned to);

}  // namespace qx::detail

namespace fw::convert_util {

/// ANSI2Unicode and its kin for C strings, where null counts as empty.
std::string WideCStr2ANSI(const wchar_t* text);
std::string WideCStr2UTF8(const wchar_t* text);
std::wstring ANSICStr2Unicode(const char* text);

}  // namespace fw::convert_util
