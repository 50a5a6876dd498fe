#include "qxutil/strings/name_checks.h"

#include <algorithm>
#include <string_view>

#include "base/ascii.h"
#include "strings/double_byte.h"

using qx::detail::IsAscii;
using qx::detail::IsAsciiDigit;

namespace qx {

bool IsHasInvalidStr(const wchar_t* text) {
  constexpr std::wstring_view kForbidden =
      L" !#$%&'()*+,-./:;<=>?@[\\]^`{|}~"
      L"·！￥…（）【】｛｝《》？，。、；‘’“：—";
  return std::wstring_view(text).find_first_of(kForbidden) != std::wstring_view::npos;
}

}  // namespace qx

namespace fw::convert_util {

bool IsInCludeChinese(const char* text) {
  const auto is_character = [](char lead, char trail) {
    if (!IsAscii(trail)) return !IsAscii(lead);
    return qx::detail::kGbkLeadBytes.Contains(lead) && qx::detail::kAsciiTrailBytes.Contains(trail);
  };
  const std::string_view bytes = text;
  return std::ranges::adjacent_find(bytes, is_character) != bytes.end();
}

int IsDigitInString(const char* text) {
  return std::ranges::any_of(std::string_view(text), IsAsciiDigit);
}

int IsDigitInWString(const wchar_t* text) {
  return text && std::ranges::any_of(std::wstring_view(text), IsAsciiDigit);
}

}  // namespace fw::convert_util
