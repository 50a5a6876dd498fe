#pragma once

// Removing characters from the ends of a text. The families differ in what they remove:
//
//   qx::TrimWhitespace            white space
//   qx::TrimString                any of the caller's characters
//   qx::StringTrim                one character of the caller's
//   fw::string_util::StringTrim   spaces and control characters
//
// Character pointers must not be null.

#include <string>

#include "qxutil/base/export.h"

namespace qx {

/// The ends of a text, as flags.
enum TrimPositions {
  TRIM_NONE = 0,
  TRIM_LEADING = 1,
  TRIM_TRAILING = 2,
  TRIM_ALL = TRIM_LEADING | TRIM_TRAILING,
};

/// Stores `input` without the white space at `positions` in `output`, which may be `input` itself.
/// Returns the ends at which something was removed; for white space only, that is `positions`.
///
/// Narrow white space is "\t\n\v\f\r ". Wide text adds U+0085, U+00A0, U+1680, U+180E, U+2000 to
/// U+200A, U+200C, U+2028, U+2029, U+202F, U+205F and U+3000, but neither U+200B nor U+FEFF.
QX_API TrimPositions TrimWhitespace(const std::string& input, TrimPositions positions,
                                    std::string* output);
QX_API TrimPositions TrimWhitespace(const std::wstring& input, TrimPositions positions,
                                    std::wstring* output);
QX_API TrimPositions TrimWhitespaceASCII(const std::string& input, TrimPositions positions,
                                         std::string* output);

/// Stores `input` without any of `trim_chars` at either end in `output`, which may be `input`
/// itself. True if anything was removed.
QX_API bool TrimString(const std::string& input, const char* trim_chars, std::string* output);
QX_API bool TrimString(const std::wstring& input, const wchar_t* trim_chars, std::wstring* output);

/// Removes every `c` at both ends. The pointer forms return a copy; the others change `text` and
/// return it.
QX_API std::string StringTrim(const char* text, char c);
QX_API std::wstring StringTrim(const wchar_t* text, wchar_t c);
QX_API std::string& StringTrim(std::string& text, char c);
QX_API std::wstring& StringTrim(std::wstring& text, wchar_t c);

/// As StringTrim(), at the start only.
QX_API std::string StringTrimLeft(const char* text, char c);
QX_API std::wstring StringTrimLeft(const wchar_t* text, wchar_t c);
QX_API std::string& StringTrimLeft(std::string& text, char c);
QX_API std::wstring& StringTrimLeft(std::wstring& text, wchar_t c);

/// As StringTrim(), at the end only.
QX_API std::string StringTrimRight(const char* text, char c);
QX_API std::wstring StringTrimRight(const wchar_t* text, wchar_t c);
QX_API std::string& StringTrimRight(std::string& text, char c);
QX_API std::wstring& StringTrimRight(std::wstring& text, wchar_t c);

}  // namespace qx

namespace fw::string_util {

/// Removes the blanks at both ends: the space and the codes 0x00 to 0x1D (not 0x1E or 0x1F). The
/// pointer forms return a copy; the others change `text` and return it.
QX_API std::string StringTrim(const char* text);
QX_API std::wstring StringTrim(const wchar_t* text);
QX_API std::string& StringTrim(std::string& text);
QX_API std::wstring& StringTrim(std::wstring& text);

/// As StringTrim(), at the start only.
QX_API std::string StringTrimLeft(const char* text);
QX_API std::wstring StringTrimLeft(const wchar_t* text);
QX_API std::string& StringTrimLeft(std::string& text);
QX_API std::wstring& StringTrimLeft(std::wstring& text);

/// As StringTrim(), at the end only.
QX_API std::string StringTrimRight(const char* text);
QX_API std::wstring StringTrimRight(const wchar_t* text);
QX_API std::string& StringTrimRight(std::string& text);
QX_API std::wstring& StringTrimRight(std::wstring& text);

}  // namespace fw::string_util
