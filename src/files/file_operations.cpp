#include <algorithm>
#include <optional>
#include <vector>

#include "files/entries.h"
#include "files/folder_identity.h"
#include "files/folder_walk.h"
#include "files/held_folder.h"
#include "files/path_text.h"
#include "files/tree_copy.h"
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

bool Refuse(DWORD error) {
  ::SetLastError(error);
  return false;
}

// A name that ends in a separator names a folder.
bool NamesAFile(const FilePath& path) {
  return !detail::EndsInSeparator(path.value()) || Refuse(ERROR_INVALID_NAME);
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

// Copies the entry `source` into the folder `to`, or as `to` where that is no folder. A root has no
// name of its own: what it holds goes into `to`.
bool CopyEntry(const std::wstring& source, const std::wstring& to) {
  if (!detail::Exists(source)) return false;
  const bool into = detail::IsFolder(to);
  const bool is_root = detail::IsRootPath(source);
  const std::wstring copy = into && !is_root ? detail::ChildName(to, detail::NamePart(source)) : to;
  if (detail::IsSameOrInside(copy, source) || detail::IsSameOrInside(source, copy)) {
    return Refuse(ERROR_INVALID_PARAMETER);
  }
  constexpr detail::CopyRules kRules = {.read_back = true, .within_max_path = true};
  if (!detail::IsFolder(source)) {
    const std::optional<detail::HeldFolder> folder =
        detail::OpenParentFolder(copy, /*with_parents=*/true);
    if (!folder) return false;
    const auto fault = detail::CopyNamedFile(source, *folder, detail::NamePart(copy), kRules);
    return !fault || Refuse(fault->error);
  }
  const std::optional<detail::HeldFolder> from = detail::OpenNamedFolder(source);
  if (!from) return false;
  if (const auto objection = detail::ObjectionToCopying(*from, copy, kRules)) {
    return Refuse(objection->error);
  }
  const std::optional<detail::HeldFolder> top =
      copy == to && into ? detail::OpenNamedFolder(to) : detail::MakeNamedFolder(copy, true);
  if (!top) return false;
  if (const auto fault = detail::CopyTree(*from, *top, copy, kRules)) return Refuse(fault->error);
  return is_root || detail::CopyFolderLook(*from, *top);
}

// Each match is copied into `folder`, which is made before the search, which must find it if it
// matches. Each entry there comes from one match: where the folder takes the names of two matches
// for one, such as "a.txt" and "A.TXT", the second is refused.
bool CopyMatches(const std::wstring& pattern, const std::wstring& folder) {
  std::wstring searched(detail::FolderPart(pattern));
  if (!searched.ends_with(L":\\")) searched.pop_back();
  if (!detail::IsFolder(searched) || !detail::MakeFolderChain(folder)) return false;
  const auto matches = detail::FindMatches(pattern);
  std::vector<uint64_t> copies;
  return matches && std::ranges::all_of(*matches, [&](const detail::FolderEntry& match) {
           const std::wstring copy = detail::ChildName(folder, match.name);
           const std::optional<detail::EntryIdentity> standing = detail::IdentityOf(copy);
           if (standing && std::ranges::find(copies, standing->index) != copies.end()) {
             return Refuse(ERROR_ALREADY_EXISTS);
           }
           if (!CopyEntry(match.path, folder)) return false;
           const std::optional<detail::EntryIdentity> made = detail::IdentityOf(copy);
           if (made && made->index != 0) copies.push_back(made->index);
           return true;
         });
}

// The files directly in the folder `source`, copied into the folder `to`, made if it is missing.
bool CopyFiles(const std::wstring& source, const std::wstring& to) {
  const std::optional<detail::HeldFolder> from = detail::OpenNamedFolder(source);
  if (!from) return false;
  const std::optional<detail::HeldFolder> top =
      detail::IsFolder(to) ? detail::OpenNamedFolder(to) : detail::MakeNamedFolder(to, true);
  if (!top) return false;
  constexpr detail::CopyRules kRules = {.with_subfolders = false, .read_back = true};
  const auto fault = detail::CopyTree(*from, *top, to, kRules);
  return !fault || Refuse(fault->error);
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
  if (!IsUsable(from) || !IsUsable(to)) return false;
  // The source is judged as a removal's would be, since it goes from where it is.
  const std::wstring source = detail::RemovableName(from.value());
  const std::wstring destination = detail::SystemName(to.value());
  if (source.empty() || destination.empty()) return false;
  const bool is_folder = detail::IsFolder(source);
  if (!is_folder && (!NamesAFile(from) || !NamesAFile(to))) return false;
  // A link goes as the link. Where the system would rename what it leads to, it stays.
  const bool is_link = detail::IsFolderLink(source);
  if (is_link && !detail::OpenFolderLinkItself(source, DELETE)) return false;
  if (::MoveFileExW(source.c_str(), destination.c_str(),
                    MOVEFILE_COPY_ALLOWED | MOVEFILE_REPLACE_EXISTING)) {
    return true;
  }
  const ScopedLastError keep_error;
  return is_folder && !is_link && CopyAndDeleteDirectory(from, to);
}

bool ReplaceFileW(const FilePath& from, const FilePath& to) {
  if (!NamesAFile(from) || !NamesAFile(to)) return false;
  const std::wstring source = detail::SystemName(from.value());
  const std::wstring destination = detail::SystemName(to.value());
  if (source.empty() || destination.empty()) return false;
  // Access rights cannot always be carried over, on a network share for one.
  return ::MoveFileW(source.c_str(), destination.c_str()) ||
         ::ReplaceFileW(destination.c_str(), source.c_str(), nullptr,
                        REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
}

bool CopyFileW(const FilePath& from, const FilePath& to) {
  return NamesAFile(from) && NamesAFile(to) && IsUsable(from) && IsUsable(to) &&
         detail::CopyFileAs(from.value(), to.value());
}

bool CopyDirectory(const FilePath& from, const FilePath& to, bool recursive) {
  if (!IsUsable(from) || !IsUsable(to)) return false;
  bool has_wildcards = false;
  const std::wstring source = SystemPattern(from, &has_wildcards);
  const std::wstring destination = detail::SystemName(to.value());
  if (source.empty() || destination.empty()) return false;
  if (!recursive) {
    DCHECK_AS(DirectoryExists(from), "DirectoryExists(from_path)");
    return !has_wildcards ? CopyFiles(source, destination) : Refuse(ERROR_INVALID_NAME);
  }
  return has_wildcards ? CopyMatches(source, destination) : CopyEntry(source, destination);
}

bool CopyAndDeleteDirectory(const FilePath& from, const FilePath& to) {
  return CopyDirectory(from, to, /*recursive=*/true) && Delete(from, /*recursive=*/true);
}

}  // namespace qx::file_util
