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

/// Converts `text` up to its first NUL, handing it to the system as a NUL-terminated text: given a
/// length instead, the system's UTF-8 decoder can swallow the characters that follow a sequence cut
/// near the end. Empty if the system refuses the code page.
std::wstring DecodeTerminated(const char* text, unsigned code_page);
std::string EncodeTerminated(const wchar_t* text, unsigned code_page);
/// Between two code pages, by way of UTF-16.
std::string ConvertTerminated(const char* text, unsigned from, unsigned to);

}  // namespace qx::detail

namespace fw::convert_util {

/// ANSI2Unicode and its kin for C strings, where null counts as empty.
std::string WideCStr2ANSI(const wchar_t* text);
std::string WideCStr2UTF8(const wchar_t* text);
std::wstring ANSICStr2Unicode(const char* text);

}  // namespace fw::convert_util
