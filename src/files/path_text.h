#pragma once

// Taking the text of a path apart, without looking at the file system.

#include <string>
#include <string_view>

#include "base/ascii.h"

namespace qx::detail {

inline constexpr std::wstring_view kPathSeparators = L"\\/";

/// The length of "C:".
inline constexpr size_t kDriveLength = 2;

constexpr bool StartsWithDrive(std::wstring_view path) {
  return path.size() >= kDriveLength && IsAsciiAlpha(path[0]) && path[1] == L':';
}

constexpr bool IsBareDrive(std::wstring_view path) {
  return path.size() == kDriveLength && StartsWithDrive(path);
}

/// True if the text ends in a separator, and so names a folder, never a file.
constexpr bool EndsInSeparator(std::wstring_view path) {
  return !path.empty() && kPathSeparators.find(path.back()) != path.npos;
}

/// "." or "..".
constexpr bool IsDotName(std::wstring_view name) { return name == L"." || name == L".."; }

/// The text up to and including the last separator; empty if there is none.
constexpr std::wstring_view FolderPart(std::wstring_view path) {
  return path.substr(0, path.find_last_of(kPathSeparators) + 1);
}

/// The text after the last separator.
constexpr std::wstring_view NamePart(std::wstring_view path) {
  return path.substr(FolderPart(path).size());
}

/// The text after the last dot of NamePart(); empty if there is none.
constexpr std::wstring_view ExtensionPart(std::wstring_view path) {
  const std::wstring_view name = NamePart(path);
  const size_t dot = name.rfind(L'.');
  return dot == name.npos ? std::wstring_view() : name.substr(dot + 1);
}

/// True if NamePart() holds '*' or '?'.
constexpr bool HasWildcards(std::wstring_view path) {
  return NamePart(path).find_first_of(L"*?") != path.npos;
}

/// The character as the system compares names without regard to case.
wchar_t SystemUpperCase(wchar_t c);

/// True if `name` matches `pattern` as a folder's search on the system reads it: '?' stands for
/// one character, or none before a dot or at the end; '*' for any run, but not past the name's last
/// dot where a dot follows it in the pattern; a dot before '*' or '?' or at the pattern's end also
/// for the end of the name; case does not count. So "*.*" matches every name, "*." those without
/// a dot, "*.txt" "a.b.txt" but not "a.txt.bak", and "a?.txt" "a.txt".
bool MatchesWildcards(std::wstring_view name, std::wstring_view pattern);

/// True if `full`, an absolute path, names the root of a drive, of a volume or of a server's share,
/// or a server itself: "C:\", "\\?\C:\", "\\.\C:", "\\server\share", "\\?\UNC\server\share\",
/// also where "." and ".." lead back to one. Removing everything below it would empty all of it.
bool IsRootPath(std::wstring_view full);

/// QXFile::SimplifyDirectory() for wide text.
std::wstring SimplifyPath(std::wstring_view path);

/// One unit for each character of `text`, so that code for wide paths can work on narrow ones
/// without taking the second byte of a character for '\' or '|'. The units beyond ASCII are not
/// Unicode, and UnpackCharacters() gives back exactly the same bytes, well-formed or not.
std::wstring PackCharacters(std::string_view text, unsigned code_page);
std::string UnpackCharacters(std::wstring_view packed);

}  // namespace qx::detail
