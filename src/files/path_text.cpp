#include "files/path_text.h"

#include <algorithm>
#include <vector>

#include "qxutil/base/windows.h"
#include "strings/double_byte.h"
#include "strings/replace.h"
#include "strings/split.h"

namespace qx::detail {
namespace {

constexpr std::wstring_view kStepUp = L"\\..\\";

void ReplaceUntilNone(std::wstring& text, std::wstring_view from, std::wstring_view to) {
  while (ReplaceAll(text, from, to) > 0) continue;
}

// Lets each ".." cancel the name before it, and ends the result with a backslash.
std::wstring ResolveStepsUp(std::wstring_view path) {
  if (path.ends_with(L'\\')) path.remove_suffix(1);
  std::vector<std::wstring_view> kept;
  ForEachPiece<wchar_t>(path, L"\\", [&](std::wstring_view part) {
    if (part != L".." || kept.empty() || StartsWithDrive(kept.back()) || IsDotName(kept.back())) {
      kept.push_back(part);
    } else if (const bool at_root = kept.back().empty(); !at_root) {
      kept.pop_back();
    }
  });

  std::wstring resolved;
  for (const std::wstring_view part : kept) resolved.append(part).push_back(L'\\');
  return resolved;
}

// `path` has single backslashes and no server name.
std::wstring SimplifyDots(std::wstring path) {
  ReplaceUntilNone(path, L"\\.\\", L"\\");
  while (path.starts_with(kStepUp)) path.erase(0, kStepUp.size() - 1);
  if (path.find(kStepUp) != path.npos) path = ResolveStepsUp(path);

  if (path == L"\\" || path == L"\\.") return L"\\";
  if (path.ends_with(L"\\.")) path.resize(path.size() - 2);
  if (path.ends_with(L'\\')) path.pop_back();
  return path == L"\\.." ? L"\\" : path;
}

}  // namespace

bool IsRootPath(std::wstring_view full) {
  const auto names = Tokens<std::vector<std::wstring_view>>(
      full, [](wchar_t unit) { return kPathSeparators.find(unit) != kPathSeparators.npos; });
  // How many names after `first` make up the root: a drive or volume, or a server and its share.
  size_t first = 0;
  size_t root_names = StartsWithDrive(full) ? 1 : 0;
  if (full.starts_with(LR"(\\?\)") || full.starts_with(LR"(\\.\)")) {
    first = 1;
    root_names = names.size() > 1 && EqualsIgnoringAsciiCase(names[1], L"UNC") ? 3 : 1;
  } else if (full.starts_with(LR"(\\)")) {
    root_names = 2;
  }

  // The system may or may not have taken the steps up already. Either way none leaves the root.
  size_t depth = 0;
  for (size_t i = first; i < names.size(); ++i) {
    if (names[i] == L"..") {
      if (depth > 0) --depth;
    } else if (names[i] != L".") {
      ++depth;
    }
  }
  return depth <= root_names;
}

std::wstring SimplifyPath(std::wstring_view path) {
  std::wstring text(path);
  std::ranges::replace(text, L'/', L'\\');
  const bool names_server = text.starts_with(L"\\\\") && text.find_first_not_of(L'\\') != text.npos;
  ReplaceUntilNone(text, L"\\\\", L"\\");
  if (!names_server) return SimplifyDots(std::move(text));

  if (text.ends_with(L'\\') && std::ranges::count(text, L'\\') == 2) text.pop_back();
  const size_t server_end = text.find(L'\\', 1);
  const size_t share_end = server_end == text.npos ? text.npos : text.find(L'\\', server_end + 1);
  const std::wstring root = L'\\' + text.substr(0, share_end);
  if (share_end == text.npos) return root;
  const std::wstring rest = SimplifyDots(text.substr(share_end));
  return rest == L"\\" ? root : root + rest;
}

std::wstring PackCharacters(std::string_view text, unsigned code_page) {
  std::wstring packed;
  packed.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    wchar_t unit = static_cast<unsigned char>(text[i]);
    // No second byte is as low as '.' or '/', so a stray first byte must not swallow one.
    if (!IsAscii(text[i]) && i + 1 < text.size() &&
        static_cast<unsigned char>(text[i + 1]) >= kAsciiTrailBytes.first &&
        ::IsDBCSLeadByteEx(code_page, static_cast<BYTE>(unit))) {
      unit = MAKEWORD(text[++i], unit);
    }
    packed += unit;
  }
  return packed;
}

std::string UnpackCharacters(std::wstring_view packed) {
  std::string text;
  text.reserve(packed.size());
  for (const wchar_t unit : packed) {
    if (HIBYTE(unit) != 0) text += static_cast<char>(HIBYTE(unit));
    text += static_cast<char>(LOBYTE(unit));
  }
  return text;
}

}  // namespace qx::detail
