#pragma once

// Quick tests of what a name or a search input contains. A text must not be null unless its
// function says so.

#include "qxutil/base/export.h"

namespace qx {

/// True if `text` has a character that names must not contain: a space, ASCII punctuation other
/// than '_' and '"', or one of ·！￥…（）【】｛｝《》？，。、；‘’“：—
QX_API bool IsHasInvalidStr(const wchar_t* text);

}  // namespace qx

namespace fw::convert_util {

/// True if the GBK `text` has any double-byte character, full-width punctuation included.
QX_API bool IsInCludeChinese(const char* text);

/// 1 if `text` has an ASCII digit anywhere, else 0. The wide form takes null as empty.
QX_API int IsDigitInString(const char* text);
QX_API int IsDigitInWString(const wchar_t* text);

}  // namespace fw::convert_util
