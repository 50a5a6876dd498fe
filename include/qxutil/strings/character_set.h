#pragma once

// Testing which characters a text is made of, and narrowing text that needs one byte a character.

#include <string>

#include "qxutil/base/export.h"
#include "qxutil/strings/string_piece.h"

namespace qx {

/// True if no unit is above 0x7F.
QX_API bool IsStringASCII(StringPiece text);
QX_API bool IsStringASCII(const std::wstring& text);

/// True for well-formed UTF-8 without non-characters (U+FDD0 to U+FDEF, and every code point that
/// ends in FFFE or FFFF). That is stricter than the conversions, which let those pass.
QX_API bool IsStringUTF8(const std::string& text);

/// The low byte of every unit, unchecked: meant for text known to be ASCII.
QX_API std::string WideToASCII(const std::wstring& text);
QX_API std::string UTF16ToASCII(const string16& text);

/// Replaces `output` with one byte for each unit. False, with `output` empty, if one is above 0xFF.
QX_API bool WideToLatin1(const std::wstring& text, std::string* output);

}  // namespace qx

namespace fw::string_util {

/// True if `text` is not null and begins with one of '0' to '9'.
QX_API bool IsDigitChar(const char* text);
QX_API bool IsDigitChar(const wchar_t* text);

/// True if there is nothing but '0' to '9' before the first zero, so also for an empty text.
QX_API bool IsDigitString(const std::string& text);
QX_API bool IsDigitString(const std::wstring& text);

}  // namespace fw::string_util
