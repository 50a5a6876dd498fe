#include "archive/zip_names.h"

#include <algorithm>
#include <span>

#include "base/ascii.h"
#include "files/path_text.h"
#include "qxutil/base/windows.h"
#include "strings/code_page.h"

namespace qx::detail::zip {
namespace {

constexpr std::wstring_view kCompressedSuffixes[] = {L"z",   L"zip", L"zoo", L"arc",
                                                     L"lzh", L"arj", L"gz",  L"tgz"};

constexpr std::wstring_view kDevices[] = {L"con", L"prn", L"aux", L"nul", L"conin$", L"conout$"};
constexpr std::wstring_view kNumberedDevices[] = {L"com", L"lpt"};
constexpr std::wstring_view kDeviceNumbers = L"123456789\u00B9\u00B2\u00B3";

bool IsOneOf(std::wstring_view text, std::span<const std::wstring_view> choices) {
  return std::ranges::any_of(
      choices, [&](std::wstring_view choice) { return EqualsIgnoringAsciiCase(text, choice); });
}

// A code page that lacks a character may store a similar one, such as '/' for its full-width twin.
bool TurnsIntoPathSyntax(wchar_t c) {
  if (IsAscii(c)) return false;
  const std::string bytes = EncodeCodePage({&c, 1}, CP_THREAD_ACP);
  return bytes.size() == 1 && bytes.find_first_of("/\\.:") == 0;
}

size_t RootLength(std::wstring_view name) {
  if (name.size() >= kDriveLength && name[1] == L':') return kDriveLength;
  return name.find_first_of(kPathSeparators) == 0 ? 1 : 0;
}

// How much the next round of cleaning takes off the front.
size_t UnwantedPrefixLength(std::wstring_view name) {
  if (const size_t root = RootLength(name)) return root;
  for (const std::wstring_view step_up : {L"\\..\\", L"\\../", L"/../", L"/..\\"}) {
    if (const size_t start = name.find(step_up); start != name.npos) return start + step_up.size();
  }
  const std::wstring_view first = name.substr(0, name.find_first_of(kPathSeparators));
  return first == L".." ? first.size() : 0;
}

// Windows finds the device whatever extension, or blanks before one, the name has.
bool IsDeviceName(std::wstring_view component) {
  std::wstring_view stem = component.substr(0, component.find(L'.'));
  stem = stem.substr(0, stem.find_last_not_of(L' ') + 1);
  if (!stem.empty() && kDeviceNumbers.find(stem.back()) != kDeviceNumbers.npos) {
    return IsOneOf(stem.substr(0, stem.size() - 1), kNumberedDevices);
  }
  return IsOneOf(stem, kDevices);
}

bool IsOrdinaryComponent(std::wstring_view component) {
  if (component.empty() || component == L".") return true;
  // Windows drops trailing dots and blanks, so ".. " is no safer than "..".
  if (component.find_first_not_of(L". ") == component.npos) return false;
  return component.find(L':') == component.npos && !IsDeviceName(component);
}

}  // namespace

std::string EncodeName(std::wstring_view name) {
  std::wstring text(name);
  std::ranges::replace(text, L'\\', L'/');
  std::ranges::replace_if(text, TurnsIntoPathSyntax, L'_');
  return EncodeCodePage(text, CP_THREAD_ACP);
}

std::wstring DecodeName(std::string_view stored) { return DecodeCodePage(stored, CP_THREAD_ACP); }

bool NamesCompressedData(std::wstring_view name) {
  return IsOneOf(ExtensionPart(name), kCompressedSuffixes);
}

bool IsRooted(std::wstring_view name) { return RootLength(name) > 0; }

bool EndsWithSeparator(std::wstring_view name) { return !name.empty() && NamePart(name).empty(); }

std::wstring_view CleanName(std::wstring_view name) {
  while (const size_t unwanted = UnwantedPrefixLength(name)) name.remove_prefix(unwanted);
  return name;
}

bool StaysInsideFolder(std::wstring_view name) {
  for (size_t start = 0; start < name.size();) {
    const size_t end = std::min(name.find_first_of(kPathSeparators, start), name.size());
    if (!IsOrdinaryComponent(name.substr(start, end - start))) return false;
    start = end + 1;
  }
  return true;
}

}  // namespace qx::detail::zip
