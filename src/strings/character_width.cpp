/*
 * Maps text between its full-width and half-width forms with the system's LCMapStringW, called
 * once for the size and once for the text.
 */
#include "qxutil/strings/character_width.h"

#include "qxutil/base/windows.h"

namespace qx {
namespace {

bool MapWidth(std::wstring& text, DWORD mapping) {
  // The size then includes the NUL, so an empty text needs 1 and is not mistaken for a failure.
  constexpr int kUpToTerminator = -1;
  const auto map_into = [&](wchar_t* buffer, int capacity) {
    return ::LCMapStringW(LOCALE_SYSTEM_DEFAULT, mapping, text.c_str(), kUpToTerminator, buffer,
                          capacity);
  };
  const int needed = map_into(nullptr, 0);
  std::wstring mapped(needed, L'\0');
  if (needed == 0 || map_into(mapped.data(), needed) == 0) return false;
  // Reached only on success, so a failure leaves `text` unchanged. c_str() drops the counted NUL.
  text = mapped.c_str();
  return true;
}

}  // namespace

bool ConvertFullWidthToHalfWidth(std::wstring& text) { return MapWidth(text, LCMAP_HALFWIDTH); }
bool ConvertHalfWidthToFullWidth(std::wstring& text) { return MapWidth(text, LCMAP_FULLWIDTH); }

}  // namespace qx

namespace fw::convert_util {

int ConvertFullWidthToHalfWidth(std::wstring& text) {
  return qx::ConvertFullWidthToHalfWidth(text);
}
int ConvertHalfWidthToFullWidth(std::wstring& text) {
  return qx::ConvertHalfWidthToFullWidth(text);
}

}  // namespace fw::convert_util
