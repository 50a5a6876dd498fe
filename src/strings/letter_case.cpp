#include "qxutil/strings/letter_case.h"

#include <algorithm>

#include "base/ascii.h"

namespace qx {
namespace {

template <class String>
void MapUnits(String& text, auto map) {
  std::ranges::transform(text, text.begin(), map);
}

template <class String>
String WithUnitsMapped(String text, auto map) {
  MapUnits(text, map);
  return text;
}

}  // namespace

void LowerString(std::string& text) { MapUnits(text, detail::ToAsciiLower); }

void LowerString(std::wstring& text) { MapUnits(text, detail::ToAsciiLower); }

void UpperString(std::string& text) { MapUnits(text, detail::ToAsciiUpper); }

void UpperString(std::wstring& text) { MapUnits(text, detail::ToAsciiUpper); }

std::string MakeLowerString(const std::string& text) {
  return WithUnitsMapped(text, detail::ToAsciiLower);
}

std::wstring MakeLowerString(const std::wstring& text) {
  return WithUnitsMapped(text, detail::ToAsciiLower);
}

std::string MakeUpperString(const std::string& text) {
  return WithUnitsMapped(text, detail::ToAsciiUpper);
}

std::wstring MakeUpperString(const std::wstring& text) {
  return WithUnitsMapped(text, detail::ToAsciiUpper);
}

}  // namespace qx

namespace fw::string_util {

void LowerString(std::string& text) { qx::LowerString(text); }

void LowerString(std::wstring& text) { qx::LowerString(text); }

void UpperString(std::string& text) { qx::UpperString(text); }

void UpperString(std::wstring& text) { qx::UpperString(text); }

std::string MakeLowerString(const std::string& text) { return qx::MakeLowerString(text); }

std::wstring MakeLowerString(const std::wstring& text) { return qx::MakeLowerString(text); }

std::string MakeUpperString(const std::string& text) { return qx::MakeUpperString(text); }

std::wstring MakeUpperString(const std::wstring& text) { return qx::MakeUpperString(text); }

}  // namespace fw::string_util
