#pragma once

// Conversions between UTF-8, UTF-16 and ASCII that give the same result on every Windows version.
// "Wide" and "UTF16" are two names for one thing. NULs are converted like any other character.

#include <cstddef>
#include <string>

#include "qxutil/base/export.h"
#include "qxutil/strings/string_piece.h"

namespace qx {

/// Each malformed sequence, however long, becomes one U+FFFD. Non-characters such as U+FFFE are
/// converted, although IsStringUTF8 refuses them.
QX_API std::wstring UTF8ToWide(StringPiece utf8);
QX_API string16 UTF8ToUTF16(StringPiece utf8);

/// Each unpaired surrogate becomes U+FFFD.
QX_API std::string WideToUTF8(const std::wstring& wide);
QX_API std::string UTF16ToUTF8(const string16& utf16);

/// The same conversions, replacing `*output`. False if a U+FFFD had to stand in for something; the
/// output is complete even then.
QX_API bool UTF8ToWide(const char* source, size_t length, std::wstring* output);
QX_API bool UTF8ToUTF16(const char* source, size_t length, string16* output);
QX_API bool WideToUTF8(const wchar_t* source, size_t length, std::string* output);
QX_API bool UTF16ToUTF8(const wchar_t* source, size_t length, std::string* output);

/// Unchecked copies. The pointer forms replace `*output` and always return true.
QX_API string16 WideToUTF16(const std::wstring& wide);
QX_API std::wstring UTF16ToWide(const string16& utf16);
QX_API bool WideToUTF16(const wchar_t* source, size_t length, string16* output);
QX_API bool UTF16ToWide(const wchar_t* source, size_t length, std::wstring* output);

/// One unit for each byte. A byte outside ASCII fails a DCHECK and becomes 0xFF80 to 0xFFFF.
QX_API std::wstring ASCIIToWide(StringPiece ascii);
QX_API string16 ASCIIToUTF16(StringPiece ascii);

}  // namespace qx
