#include "qxutil/common/colors.h"

#include "qxutil/base/windows.h"
#include "qxutil/strings/string_printf.h"

namespace fw::biz_util {
namespace {

constexpr unsigned long kGreen = 0xFF0FC351;
constexpr unsigned long kRed = 0xFFFF3D3D;
constexpr unsigned long kWhite = 0xFFD3D9DE;

std::wstring FormatColor(unsigned long argb) { return qx::StringPrintf(L"#%08lx", argb); }

}  // namespace

unsigned long GetGreenColorDWORD() { return kGreen; }
unsigned long GetRedColorDWORD() { return kRed; }
unsigned long GetWhiteColorDWORD() { return kWhite; }

std::wstring GetGreenColorString() { return FormatColor(kGreen); }
std::wstring GetRedColorString() { return FormatColor(kRed); }
std::wstring GetWhiteColorString() { return FormatColor(kWhite); }

}  // namespace fw::biz_util

namespace fw::convert_util {

unsigned long RGB2BGR(unsigned long color) {
  return RGB(GetBValue(color), GetGValue(color), GetRValue(color));
}

}  // namespace fw::convert_util
