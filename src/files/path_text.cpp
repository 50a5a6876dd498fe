#include "files/path_text.h"

#include <algorithm>
#include <cstdint>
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

wchar_t SystemUpperCase(wchar_t c) {
  // Given a value below 0x10000 in place of a pointer, CharUpperW converts that one character.
  const auto as_pointer = reinterpret_cast<wchar_t*>(static_cast<uintptr_t>(c));
  return static_cast<wchar_t>(reinterpret_cast<uintptr_t>(::CharUpperW(as_pointer)));
}

namespace {

// What each character of a pattern stands for, as a folder's search reads it.
enum class PatternUnit : uint8_t {
  kSame,       // That character, without regard to case.
  kAnyRun,     // '*': any run of characters.
  kRunToDot,   // '*' before '.': any run that does not pass the name's last dot.
  kOneOrNone,  // '?': any one character, or none at a dot or at the end.
  kDotOrEnd,   // '.' before '*' or '?', or ending the pattern: a dot, or the end of the name.
};

std::vector<PatternUnit> ReadPattern(std::wstring_view pattern) {
  std::vector<PatternUnit> units(pattern.size(), PatternUnit::kSame);
  for (size_t i = 0; i < pattern.size(); ++i) {
    const wchar_t next = i + 1 < pattern.size() ? pattern[i + 1] : L'\0';
    if (pattern[i] == L'?') {
      units[i] = PatternUnit::kOneOrNone;
    } else if (pattern[i] == L'*') {
      units[i] = next == L'.' ? PatternUnit::kRunToDot : PatternUnit::kAnyRun;
    } else if (pattern[i] == L'.' && (next == L'*' || next == L'?' || next == L'\0')) {
      units[i] = PatternUnit::kDotOrEnd;
    }
  }
  return units;
}

}  // namespace

bool MatchesWildcards(std::wstring_view name, std::wstring_view pattern) {
  if (pattern == L"*.*") pattern = L"*";
  const std::vector<PatternUnit> units = ReadPattern(pattern);
  const size_t last_dot = name.rfind(L'.');
  // `matched[i]`: whether the first i characters of the name match the pattern so far, one unit
  // of the pattern at a time.
  std::vector<char> matched(name.size() + 1, 0), next(name.size() + 1);
  matched[0] = 1;
  for (size_t unit = 0; unit < units.size(); ++unit) {
    std::ranges::fill(next, 0);
    for (size_t at = 0; at <= name.size(); ++at) {
      if (!matched[at]) continue;
      const bool at_end = at == name.size();
      const bool at_dot = !at_end && name[at] == L'.';
      switch (units[unit]) {
        case PatternUnit::kSame:
          if (!at_end && (name[at] == pattern[unit] ||
                          SystemUpperCase(name[at]) == SystemUpperCase(pattern[unit]))) {
            next[at + 1] = 1;
          }
          break;
        case PatternUnit::kAnyRun:
          std::fill(next.begin() + at, next.end(), 1);
          break;
        case PatternUnit::kRunToDot: {
          const bool dot_ahead = last_dot != name.npos && last_dot >= at;
          std::fill(next.begin() + at, next.begin() + (dot_ahead ? last_dot : name.size()) + 1, 1);
          break;
        }
        case PatternUnit::kOneOrNone:
          next[at_end || at_dot ? at : at + 1] = 1;
          break;
        case PatternUnit::kDotOrEnd:
          if (at_end) next[at] = 1;
          if (at_dot) next[at + 1] = 1;
          break;
      }
    }
    matched.swap(next);
  }
  return matched[name.size()] != 0;
}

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
