#pragma once

// Changing the case of ASCII letters, whatever the locale. Narrow text is taken byte by byte, so a
// GBK trail byte that looks like a letter changes too: convert such text to wide first.

#include <string>

#include "qxutil/base/export.h"

namespace qx {

/// Turns 'A' to 'Z' into 'a' to 'z' in place.
QX_API void LowerString(std::string& text);
QX_API void LowerString(std::wstring& text);

/// Turns 'a' to 'z' into 'A' to 'Z' in place.
QX_API void UpperString(std::string& text);
QX_API void UpperString(std::wstring& text);

/// A copy with 'A' to 'Z' lowered.
QX_API std::string MakeLowerString(const std::string& text);
QX_API std::wstring MakeLowerString(const std::wstring& text);

/// A copy with 'a' to 'z' raised.
QX_API std::string MakeUpperString(const std::string& text);
QX_API std::wstring MakeUpperString(const std::wstring& text);

}  // namespace qx

namespace fw::string_util {

/// The same as their namesakes in `qx`.
QX_API void LowerString(std::string& text);
QX_API void LowerString(std::wstring& text);
QX_API void UpperString(std::string& text);
QX_API void UpperString(std::wstring& text);
QX_API std::string MakeLowerString(const std::string& text);
QX_API std::wstring MakeLowerString(const std::wstring& text);
QX_API std::string MakeUpperString(const std::string& text);
QX_API std::wstring MakeUpperString(const std::wstring& text);

}  // namespace fw::string_util
