#include "qxutil/strings/match.h"

#include <algorithm>
#include <new>
#include <string_view>

#include "base/ascii.h"
#include "strings/view.h"

namespace qx {
namespace {

using detail::View;

template <class Char>
bool LowersTo(View<Char> text, std::string_view lower_case) {
  return std::ranges::equal(text, lower_case, {}, detail::ToAsciiLower);
}

template <class Char>
bool Matches(View<Char> a, View<Char> b, bool case_sensitive) {
  return case_sensitive ? a == b : detail::EqualsIgnoringAsciiCase(a, b);
}

template <class Char>
bool HasSuffix(View<Char> text, View<Char> suffix, bool case_sensitive) {
  return suffix.size() <= text.size() &&
         Matches<Char>(text.substr(text.size() - suffix.size()), suffix, case_sensitive);
}

}  // namespace

bool LowerCaseEqualsASCII(const std::string& text, const char* lower_case) {
  return LowersTo<char>(text, lower_case);
}

bool LowerCaseEqualsASCII(const std::wstring& text, const char* lower_case) {
  return LowersTo<wchar_t>(text, lower_case);
}

bool LowerCaseEqualsASCII(const char* begin, const char* end, const char* lower_case) {
  return LowersTo<char>({begin, end}, lower_case);
}

bool LowerCaseEqualsASCII(const wchar_t* begin, const wchar_t* end, const char* lower_case) {
  return LowersTo<wchar_t>({begin, end}, lower_case);
}

bool LowerCaseEqualsASCII(std::string::const_iterator begin, std::string::const_iterator end,
                          const char* lower_case) {
  return LowersTo<char>({begin, end}, lower_case);
}

bool LowerCaseEqualsASCII(std::wstring::const_iterator begin, std::wstring::const_iterator end,
                          const char* lower_case) {
  return LowersTo<wchar_t>({begin, end}, lower_case);
}

bool EqualsASCII(const std::wstring& text, StringPiece ascii) {
  return std::ranges::equal(
      text, ascii, [](wchar_t unit, char byte) { return detail::IsAscii(byte) && unit == byte; });
}

bool NoCaseEqual(const std::string& a, const std::string& b) {
  return detail::EqualsIgnoringAsciiCase(a, b);
}

bool NoCaseEqual(const std::wstring& a, const std::wstring& b) {
  return detail::EqualsIgnoringAsciiCase(a, b);
}

bool StartsWith(const std::wstring& text, const std::wstring& search, bool case_sensitive) {
  return Matches<wchar_t>(std::wstring_view(text).substr(0, search.size()), search, case_sensitive);
}

bool StartsWithASCII(const std::string& text, const std::string& search, bool case_sensitive) {
  const std::string_view start = std::string_view(text).substr(0, search.size());
  if (case_sensitive) return start == search;
  return detail::EqualsIgnoringAsciiCase(detail::UntilNul(start), detail::UntilNul(search));
}

bool EndsWith(const std::string& text, const std::string& search, bool case_sensitive) {
  return HasSuffix<char>(text, search, case_sensitive);
}

bool EndsWith(const std::wstring& text, const std::wstring& search, bool case_sensitive) {
  return HasSuffix<wchar_t>(text, search, case_sensitive);
}

bool StringFind(const std::string& text, const std::string& part) {
  return text.find(part) != text.npos;
}

bool StringFind(const std::wstring& text, const std::wstring& part) {
  return text.find(part) != text.npos;
}

int GetMiddleString(const char* text, const char* begin_mark, const char* end_mark,
                    std::string& out) {
  const std::string_view whole = text;
  const std::string_view opening = begin_mark;
  const size_t opening_at = whole.find(opening);
  if (opening_at == whole.npos) return 0;

  const size_t start = opening_at + opening.size();
  const size_t end = whole.find(end_mark, start);
  if (end == whole.npos || end == opening_at) return 0;

  try {
    out = whole.substr(start, end - start);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

}  // namespace qx

namespace fw::string_util {

bool StringFind(const std::string& text, const std::string& part) {
  return qx::StringFind(text, part);
}

bool StringFind(const std::wstring& text, const std::wstring& part) {
  return qx::StringFind(text, part);
}

}  // namespace fw::string_util

namespace fw::convert_util {

int GetMiddleString(const char* text, const char* begin_mark, const char* end_mark,
                    std::string& out) {
  return qx::GetMiddleString(text, begin_mark, end_mark, out);
}

}  // namespace fw::convert_util
