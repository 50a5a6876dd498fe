#pragma once

#include <string>

#include "qxutil/base/export.h"

namespace fw::biz_util {

/// The market colours as 0xAARRGGBB. "White" is a light grey.
QX_API unsigned long GetGreenColorDWORD();
QX_API unsigned long GetRedColorDWORD();
QX_API unsigned long GetWhiteColorDWORD();

/// The same colours as "#aarrggbb", in lower case.
QX_API std::wstring GetGreenColorString();
QX_API std::wstring GetRedColorString();
QX_API std::wstring GetWhiteColorString();

}  // namespace fw::biz_util

namespace fw::convert_util {

/// Turns 0xAARRGGBB into 0x00BBGGRR, the order of a COLORREF.
QX_API unsigned long RGB2BGR(unsigned long color);

}  // namespace fw::convert_util
