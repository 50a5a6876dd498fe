#include <algorithm>
#include <optional>

#include "files/entries.h"
#include "files/folder_identity.h"
#include "files/folder_walk.h"
#include "files/held_folder.h"
#include "files/path_text.h"
#include "files/shell_request.h"
#include "qxutil/base/logging.h"
#include "qxutil/base/scoped_last_error.h"
#include "qxutil/files/file_util.h"

namespace qx::file_util {
namespace {

// The system would cut a path at a NUL, and so work on another entry.
bool IsUsable(const FilePath& path) {
  const std::wstring& text = path.value();
  const bool too_long = text.size() >= MAX_PATH;
  if (!text.empty() && !too_long && text.find(L'\0') == text.npos) return true;
  ::SetLastError(too_long ? ERROR_FILENAME_EXCED_RANGE : ERROR_INVALID_NAME);
  return false;
}

// The system name of what `path` matches, a pattern if its last component holds wildcards.
std::wstring SystemPattern(const FilePath& path, bool* has_wildcards) {
  const std::wstring& text = path.value();
  std::wstring folder(detail::FolderPart(text));
  std::wstring_view name = detail::NamePart(text);
  *has_wildcards = detail::HasWildcards(text);
  if (!*has_wildcards) return detail::SystemName(text);
  // "C:*.txt" is in the current folder of drive C:.
  const bool is_on_drive = folder.empty() && detail::StartsWithDrive(text);
  if (is_on_drive) name.remove_prefix(detail::kDriveLength);
  if (folder.empty()) folder = is_on_drive ? text.substr(0, detail::kDriveLength) : L".";
  const std::wstring system_folder = detail::SystemName(folder);
  return system_folder.empty() ? system_folder : detail::ChildName(system_folder, name);
}

// Refuses before it acts, so that nothing that may report success runs on a root.
bool DeleteEntry(const std::wstring& name, bool recursive) {
  if (!detail::IsBelowRoot(name)) {
    ::SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  if (detail::IsMissing(name)) return true;
  if (!detail::IsFolder(name)) return detail::DeleteOneFile(name, /*with_read_only=*/true);
  if (!recursive) return detail::RemoveFolder(name);
  return detail::RemoveTree(name, /*with_read_only=*/true);
}

// The folder is held, listed and each match reached through it, so that no match leads elsewhere
// and none needs judging on its own. Links in the folder's own name are followed, as a search does.
bool DeleteMatches(const std::wstring& pattern, bool with_folders) {
  std::wstring folder(detail::FolderPart(pattern));
  if (!folder.ends_with(L":\\")) folder.pop_back();
  const std::wstring final_name = detail::FinalPath(folder);
  std::optional<detail::HeldFolder> held;
  if (!final_name.empty()) held = detail::HeldFolder::Open(final_name);
  if (!held) {
    // Nothing there matches.
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
  }
  const auto entries = held->List();
  if (!entries) return false;
  const std::wstring_view names = detail::NamePart(pattern);
  bool all_deleted = true;
  for (const detail::ListedEntry& entry : *entries) {
    const bool matches =
        detail::MatchesWildcards(entry.name, names) ||
        (!entry.short_name.empty() && detail::MatchesWildcards(entry.short_name, names));
    if (!matches || (entry.IsFolder() && !with_folders)) continue;
    if (!detail::RemoveListedTree(*held, entry, /*with_read_only=*/true)) all_deleted = false;
  }
  return all_deleted;
}

bool CopyMatches(const std::wstring& pattern, const std::wstring& folder, bool with_folders) {
  // The folder is made before the search, which must find it if it matches.
  std::wstring searched(detail::FolderPart(pattern));
  if (!searched.ends_with(L":\\")) searched.pop_back();
  if (!detail::IsFolder(searched) || !detail::MakeFolderChain(folder)) {
    return false;
  }
  const auto matches = detail::FindMatches(pattern);
  return matches && std::ranges::all_of(*matches, [&](const detail::FolderEntry& match) {
           return (match.is_folder && !with_folders) || detail::CopyWithShell(match.path, folder);
         });
}

// The system names of both paths, or false if either has none.
bool SystemNames(const FilePath& from, const FilePath& to, std::wstring& from_name,
                 std::wstring& to_name) {
  if (!IsUsable(from) || !IsUsable(to)) return false;
  from_name = detail::SystemName(from.value());
  to_name = detail::SystemName(to.value());
  return !from_name.empty() && !to_name.empty();
}

}  // namespace

bool CreateDirectoryW(const FilePath& path) {
  return detail::MakeFolderChain(path.NormalizePathSeparators().value());
}

bool Delete(const FilePath& path, bool recursive) {
  if (!IsUsable(path)) return false;
  bool has_wildcards = false;
  if (detail::IsBareDrive(path.value())) {
    ::SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  const std::wstring name = SystemPattern(path, &has_wildcards);
  if (name.empty()) return false;
  return has_wildcards ? DeleteMatches(name, recursive) : DeleteEntry(name, recursive);
}

bool DeleteAfterReboot(const FilePath& path) {
  if (!IsUsable(path)) return false;
  const std::wstring name = detail::RemovableName(path.value());
  return !name.empty() && ::MoveFileExW(name.c_str(), nullptr,
                                        MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING);
}

bool Move(const FilePath& from, const FilePath& to) {
  std::wstring source, destination;
  if (!SystemNames(from, to, source, destination)) return false;
  if (::MoveFileExW(source.c_str(), destination.c_str(),
                    MOVEFILE_COPY_ALLOWED | MOVEFILE_REPLACE_EXISTING)) {
    return true;
  }
  const ScopedLastError keep_error;
  return detail::IsFolder(source) && CopyAndDeleteDirectory(from, to);
}

bool ReplaceFileW(const FilePath& from, const FilePath& to) {
  const std::wstring source = detail::SystemName(from.value());
  const std::wstring destination = detail::SystemName(to.value());
  if (source.empty() || destination.empty()) return false;
  // Access rights cannot always be carried over, on a network share for one.
  return ::MoveFileW(source.c_str(), destination.c_str()) ||
         ::ReplaceFileW(destination.c_str(), source.c_str(), nullptr,
                        REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
}

bool CopyFileW(const FilePath& from, const FilePath& to) {
  std::wstring source, destination;
  return SystemNames(from, to, source, destination) &&
         ::CopyFileW(source.c_str(), destination.c_str(), /*bFailIfExists=*/FALSE);
}

bool CopyDirectory(const FilePath& from, const FilePath& to, bool recursive) {
  if (!IsUsable(from) || !IsUsable(to)) return false;
  bool has_wildcards = false;
  const FilePath pattern = recursive ? from : from.Append(L"*");
  const std::wstring source = SystemPattern(pattern, &has_wildcards);
  const std::wstring destination = detail::SystemName(to.value());
  if (source.empty() || destination.empty()) return false;
  if (!recursive) {
    DCHECK_AS(DirectoryExists(from), "DirectoryExists(from_path)");
    return CopyMatches(source, destination, /*with_folders=*/false);
  }
  return has_wildcards ? CopyMatches(source, destination, /*with_folders=*/true)
                       : detail::CopyWithShell(source, destination);
}

bool CopyAndDeleteDirectory(const FilePath& from, const FilePath& to) {
  return CopyDirectory(from, to, /*recursive=*/true) && Delete(from, /*recursive=*/true);
}

}  // namespace qx::file_util
