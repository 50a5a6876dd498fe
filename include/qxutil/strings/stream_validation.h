#pragma once

// Quick tests of whether bytes have the shape of an encoding. They check byte ranges, not that each
// character exists. An empty stream is valid; one that ends inside a character is not.

#include "qxutil/base/export.h"

namespace qx {

/// ASCII, and pairs of a byte 0xA1 to 0xE7 and a byte 0xA1 to 0xFE. The rare characters from 0xE8
/// up are refused on purpose: callers rely on that to tell encodings apart.
QX_API bool ValidateGB2312Stream(const void* data, unsigned int length);

/// ASCII, and pairs of a byte 0x81 to 0xFE and a byte 0x40 to 0xFE (0x7F included).
QX_API bool ValidateGBKStream(const void* data, unsigned int length);

/// ASCII, and pairs of a byte 0xA1 to 0xF9 and a byte 0x40 to 0x7E or 0xA1 to 0xFE.
QX_API bool ValidateBIG5Stream(const void* data, unsigned int length);

/// Each lead byte has the continuation bytes that it announces. Overlong forms, surrogates and
/// values above U+10FFFF pass; IsStringUTF8 is the strict test.
QX_API bool ValidateUTF8Stream(const void* data, unsigned int length);

/// Writes for each byte the length, 1 to 4, of the UTF-8 sequence that it starts, or 0 if none.
QX_API void UTF8CreateLengthTable(unsigned int table[256]);

}  // namespace qx

namespace fw::string_util {

/// The same as the `qx` functions.
QX_API bool ValidateGB2312Stream(const void* data, unsigned int length);
QX_API bool ValidateGBKStream(const void* data, unsigned int length);
QX_API bool ValidateBIG5Stream(const void* data, unsigned int length);
QX_API bool ValidateUTF8Stream(const void* data, unsigned int length);
QX_API void UTF8CreateLengthTable(unsigned int table[256]);

}  // namespace fw::string_util
