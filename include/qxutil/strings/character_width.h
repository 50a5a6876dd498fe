#pragma once

// Conversion between the full-width and half-width forms of East Asian text.

#include <string>

#include "qxutil/base/export.h"

namespace qx {

/// Maps `text` in place by the system's tables: U+FF01 to U+FF5E and U+3000 pair with ASCII. The
/// length can change (a voiced katakana is two half-width units), and the text is cut at its first
/// NUL. False, with the text unchanged, if the system fails.
QX_API bool ConvertFullWidthToHalfWidth(std::wstring& text);
QX_API bool ConvertHalfWidthToFullWidth(std::wstring& text);

}  // namespace qx

namespace fw::convert_util {

/// The same as the `qx` functions, answering 1 or 0.
QX_API int ConvertFullWidthToHalfWidth(std::wstring& text);
QX_API int ConvertHalfWidthToFullWidth(std::wstring& text);

}  // namespace fw::convert_util
