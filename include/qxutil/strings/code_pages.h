#pragma once

// Conversions done by Windows. None reports bad input: the system substitutes for bytes that are
// ill-formed and for characters that the target code page lacks.

#include <cstdint>
#include <string>

#include "qxutil/base/export.h"
#include "qxutil/strings/string_piece.h"

namespace qx {

/// Converts the whole text, NULs included. Empty if the system does not know `code_page`.
QX_API std::wstring SysMultiByteToWide(StringPiece text, uint32_t code_page);
QX_API std::string SysWideToMultiByte(const std::wstring& wide, uint32_t code_page);

/// The same with the system's ANSI code page.
QX_API std::wstring SysNativeMBToWide(StringPiece text);
QX_API std::string SysWideToNativeMB(const std::wstring& wide);

/// The same with UTF-8. How many U+FFFD a bad sequence gives is up to the system; UTF8ToWide has a
/// fixed rule.
QX_API std::wstring SysUTF8ToWide(StringPiece utf8);
QX_API std::string SysWideToUTF8(const std::wstring& wide);

}  // namespace qx

// Here "ANSI" and "string" always mean code page 936 (GBK), whatever the system's code page is, and
// "Unicode" means UTF-16. Every input ends at its first NUL. A sequence that is ill-formed or cut
// short costs only its own bytes, which the system replaces: what follows it is kept.
namespace fw::convert_util {

/// Between GBK and UTF-16.
QX_API std::wstring ANSI2Unicode(const std::string& gbk);
QX_API std::string Unicode2ANSI(const std::wstring& wide);

/// Between UTF-8 and UTF-16.
QX_API std::wstring UTF82Unicode(const std::string& utf8);
QX_API std::string Unicode2UTF8(const std::wstring& wide);

/// Between UTF-8 and GBK.
QX_API std::string UTF82string(const std::string& utf8);
QX_API std::string string2UTF8(const std::string& gbk);

}  // namespace fw::convert_util
