#include "qxutil/common/integer_texts.h"

#include <cwchar>

#include "qxutil/strings/code_pages.h"
#include "qxutil/strings/number_conversions.h"
#include "qxutil/strings/string_printf.h"

namespace fw::convert_util {

std::string IntToStr(int value, short width) {
  return width == 2 || width == 3 ? qx::StringPrintf("%0*d", width, value) : qx::IntToString(value);
}

std::string Int642String(const int64_t& value) { return qx::Int64ToString(value); }

int64_t String2Int64(const std::string& text) {
  int64_t leading_number = 0;
  qx::StringToInt64(text, &leading_number);
  return leading_number;
}

int64_t WString2Int64(const std::wstring& text) { return String2Int64(Unicode2UTF8(text)); }

unsigned long StringToDWORD(const wchar_t* text) {
  return std::wcstoul(*text == L'#' ? text + 1 : text, nullptr, 16);
}

}  // namespace fw::convert_util
