#include "qxutil/strings/trim.h"

#include <string_view>

#include "strings/trimmed.h"
#include "strings/view.h"

namespace {

using qx::TRIM_ALL;
using qx::TRIM_LEADING;
using qx::TRIM_NONE;
using qx::TRIM_TRAILING;
using qx::TrimPositions;

constexpr auto IsWhitespace = [](auto c) { return qx::detail::IsWhitespace(c); };

constexpr auto IsBlank = [](auto c) {
  constexpr unsigned kLastBlankControlCode = 0x1D;
  return c == ' ' || static_cast<unsigned>(c) <= kLastBlankControlCode;
};

auto Is(auto wanted) {
  return [wanted](auto c) { return c == wanted; };
}

// Returns the ends at which something was removed.
template <class Char, class Predicate>
TrimPositions TrimInto(const std::basic_string<Char>& input, TrimPositions positions,
                       Predicate unwanted, std::basic_string<Char>* output) {
  const std::basic_string_view<Char> whole = input;
  const auto kept = qx::detail::Trimmed(whole, positions, unwanted);
  int ends = TRIM_NONE;
  if (kept.begin() != whole.begin()) ends |= TRIM_LEADING;
  if (kept.end() != whole.end()) ends |= TRIM_TRAILING;
  if (kept.empty() && !whole.empty()) ends = positions;
  output->assign(kept);
  return static_cast<TrimPositions>(ends);
}

template <class Char, class Predicate>
std::basic_string<Char>& TrimInPlace(std::basic_string<Char>& text, TrimPositions positions,
                                     Predicate unwanted) {
  return text.assign(qx::detail::Trimmed<Char>(text, positions, unwanted));
}

template <class Char, class Predicate>
std::basic_string<Char> TrimCopy(const Char* text, TrimPositions positions, Predicate unwanted) {
  return std::basic_string<Char>(qx::detail::Trimmed<Char>(text, positions, unwanted));
}

}  // namespace

namespace qx {

TrimPositions TrimWhitespace(const std::string& input, TrimPositions positions,
                             std::string* output) {
  return TrimInto(input, positions, IsWhitespace, output);
}

TrimPositions TrimWhitespace(const std::wstring& input, TrimPositions positions,
                             std::wstring* output) {
  return TrimInto(input, positions, IsWhitespace, output);
}

TrimPositions TrimWhitespaceASCII(const std::string& input, TrimPositions positions,
                                  std::string* output) {
  return TrimWhitespace(input, positions, output);
}

bool TrimString(const std::string& input, const char* trim_chars, std::string* output) {
  return TrimInto(input, TRIM_ALL, detail::IsOneOf<char>(trim_chars), output) != TRIM_NONE;
}

bool TrimString(const std::wstring& input, const wchar_t* trim_chars, std::wstring* output) {
  return TrimInto(input, TRIM_ALL, detail::IsOneOf<wchar_t>(trim_chars), output) != TRIM_NONE;
}

std::string StringTrim(const char* text, char c) { return TrimCopy(text, TRIM_ALL, Is(c)); }

std::wstring StringTrim(const wchar_t* text, wchar_t c) { return TrimCopy(text, TRIM_ALL, Is(c)); }

std::string& StringTrim(std::string& text, char c) { return TrimInPlace(text, TRIM_ALL, Is(c)); }

std::wstring& StringTrim(std::wstring& text, wchar_t c) {
  return TrimInPlace(text, TRIM_ALL, Is(c));
}

std::string StringTrimLeft(const char* text, char c) { return TrimCopy(text, TRIM_LEADING, Is(c)); }

std::wstring StringTrimLeft(const wchar_t* text, wchar_t c) {
  return TrimCopy(text, TRIM_LEADING, Is(c));
}

std::string& StringTrimLeft(std::string& text, char c) {
  return TrimInPlace(text, TRIM_LEADING, Is(c));
}

std::wstring& StringTrimLeft(std::wstring& text, wchar_t c) {
  return TrimInPlace(text, TRIM_LEADING, Is(c));
}

std::string StringTrimRight(const char* text, char c) {
  return TrimCopy(text, TRIM_TRAILING, Is(c));
}

std::wstring StringTrimRight(const wchar_t* text, wchar_t c) {
  return TrimCopy(text, TRIM_TRAILING, Is(c));
}

std::string& StringTrimRight(std::string& text, char c) {
  return TrimInPlace(text, TRIM_TRAILING, Is(c));
}

std::wstring& StringTrimRight(std::wstring& text, wchar_t c) {
  return TrimInPlace(text, TRIM_TRAILING, Is(c));
}

}  // namespace qx

namespace fw::string_util {

std::string StringTrim(const char* text) { return TrimCopy(text, TRIM_ALL, IsBlank); }

std::wstring StringTrim(const wchar_t* text) { return TrimCopy(text, TRIM_ALL, IsBlank); }

std::string& StringTrim(std::string& text) { return TrimInPlace(text, TRIM_ALL, IsBlank); }

std::wstring& StringTrim(std::wstring& text) { return TrimInPlace(text, TRIM_ALL, IsBlank); }

std::string StringTrimLeft(const char* text) { return TrimCopy(text, TRIM_LEADING, IsBlank); }

std::wstring StringTrimLeft(const wchar_t* text) { return TrimCopy(text, TRIM_LEADING, IsBlank); }

std::string& StringTrimLeft(std::string& text) { return TrimInPlace(text, TRIM_LEADING, IsBlank); }

std::wstring& StringTrimLeft(std::wstring& text) {
  return TrimInPlace(text, TRIM_LEADING, IsBlank);
}

std::string StringTrimRight(const char* text) { return TrimCopy(text, TRIM_TRAILING, IsBlank); }

std::wstring StringTrimRight(const wchar_t* text) { return TrimCopy(text, TRIM_TRAILING, IsBlank); }

std::string& StringTrimRight(std::string& text) {
  return TrimInPlace(text, TRIM_TRAILING, IsBlank);
}

std::wstring& StringTrimRight(std::wstring& text) {
  return TrimInPlace(text, TRIM_TRAILING, IsBlank);
}

}  // namespace fw::string_util
