#pragma once

// Quick tests of whether bytes have the shape of an encoding. They check byte ranges, not that each
// character exists. An empty stream is valid; one that ends inside a character is not.

#include "qxutil/base/export.h"

namespace qx {

/// ASCII, and pairs of a byte 0xA1 to 0xE7 and a byte 0xA1 to 0xFE. The rare characters from 0xE8
/// up are refused on purpose: callers rely on that to tell encodings apart.
QX_API bool ValidateGB2312Stream(const void* data, unsigned int length);

/// Each lead byte has the continuation bytes that it announces. Overlong forms, surrogates and
/// values above U+10FFFF pass; IsStringUTF8 is the strict test.
QX_API bool ValidateUTF8Stream(const void* data, unsigned int length);

}  // namespace qx

namespace fw::string_util {

/// The same as the `qx` function.
QX_API bool ValidateGB2312Stream(const void* data, unsigned int length);

}  // namespace fw::string_util
