#pragma once

// Percent-encoding of URL parts (RFC 3986). A space is "%20" and '+' is never a space.

#include <string>

#include "qxutil/base/export.h"

namespace qx {

/// Keeps ASCII letters, digits and "-_.~", and writes every other byte, NULs included, as '%' and
/// two upper-case digits.
QX_API std::wstring UrlEncodeToUnicode(const std::string& bytes);

}  // namespace qx

namespace fw::convert_util {

/// Encodes as qx::UrlEncodeToUnicode does. `text` must not be null.
QX_API std::string UrlEncode(const char* text);
QX_API std::wstring UrlEncodeToUnicode(const char* text);

/// Turns each escape back into its byte. A '%' without two hexadecimal digits after it is copied.
QX_API std::string UrlDecode(const std::string& text);

/// Like UrlDecode, reading the bytes as GBK and not as UTF-8: "%D6%D0" is U+4E2D. The result ends
/// at the first NUL, escaped or not, and loses characters that GBK lacks.
QX_API std::wstring UrlDecodeToUnicode(const std::wstring& text);

}  // namespace fw::convert_util
