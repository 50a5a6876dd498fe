#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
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

// The folder is held, judged no root on that handle, listed and each match reached through it, so
// that no match leads elsewhere and none needs judging on its own. Links in the folder's own name
// are followed, as a search does; a root's or a device's name is refused before anything opens.
bool DeleteMatches(const std::wstring& pattern, bool with_folders) {
  std::wstring folder(detail::FolderPart(pattern));
  if (!folder.ends_with(L":\\")) folder.pop_back();
  if (!detail::IsNamedBelowRoot(folder)) return Refuse(ERROR_ACCESS_DENIED);
  const std::optional<detail::HeldFolder> held =
      detail::UnlessRoot(detail::HeldFolder::OpenFollowing(folder), folder);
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

// What a move needs of its source: to rename it, and to remove it, read-only or not, once copied.
constexpr DWORD kMoveAccess = DELETE | FILE_WRITE_ATTRIBUTES;

// The entry that the judged system name `source` names, opened as itself to be moved: never what a
// link leads to, and no root, however it was reached.
std::optional<detail::NamedEntry> OpenToMove(const std::wstring& source) {
  std::optional<detail::NamedEntry> named = detail::NamedEntry::Open(source, kMoveAccess);
  if (!named) {
    // Where the system opens only what a folder link leads to, it cannot move the link.
    if (::GetLastError() == detail::kEntryChangedHands && detail::IsFolderLink(source)) {
      ::SetLastError(ERROR_NOT_SUPPORTED);
    }
    return std::nullopt;
  }
  const bool is_plain_folder = named->listed.IsFolder() && !named->listed.IsLink();
  if (is_plain_folder && detail::IsRootFolder(named->entry.handle(), source)) {
    ::SetLastError(ERROR_ACCESS_DENIED);
    return std::nullopt;
  }
  return named;
}

// Gives the entry that `entry` holds the system name `to`, replacing a file there as
// MOVEFILE_REPLACE_EXISTING does, whatever names lead to the entry now.
bool RenameThrough(const ScopedKernelHandle& entry, const std::wstring& to) {
  // In the system's own form, "\??\C:\a" for "\\?\C:\a", which every version takes as it
  // stands, whether or not it reads a Win32 name there; it need not end in a NUL, but gets one.
  constexpr std::wstring_view kVerbatimPrefix = LR"(\\?\)";
  if (!to.starts_with(kVerbatimPrefix)) return Refuse(ERROR_INVALID_NAME);
  const std::wstring name = L"\\??\\" + to.substr(kVerbatimPrefix.size());
  const DWORD name_bytes = static_cast<DWORD>(name.size() * sizeof(wchar_t));
  const DWORD size = sizeof(FILE_RENAME_INFO) + name_bytes;
  const auto block = std::make_unique<std::byte[]>(size);
  auto* rename = new (block.get()) FILE_RENAME_INFO{};
  rename->ReplaceIfExists = TRUE;
  rename->RootDirectory = nullptr;
  rename->FileNameLength = name_bytes;
  std::ranges::copy(name, rename->FileName);
  rename->FileName[name.size()] = L'\0';
  return ::SetFileInformationByHandle(entry.Get(), FileRenameInfo, rename, size);
}

// A file that cannot be renamed onto another volume: copied there from the file held, read through
// a handle that its folder reached as that same entry, and then removed through the handle held.
bool MoveFileByCopy(detail::NamedEntry& moved, const std::wstring& to) {
  const std::optional<detail::HeldFolder> folder =
      detail::OpenParentFolder(to, /*with_parents=*/false);
  if (!folder) return false;
  {
    const std::optional<detail::HeldEntry> source = moved.folder.Reach(moved.listed, GENERIC_READ);
    if (!source) return false;
    if (const auto fault = detail::CopyOpenFile(source->handle().Get(), *folder,
                                                detail::NamePart(to), detail::CopyRules())) {
      return Refuse(fault->error);
    }
  }
  return moved.entry.Remove(/*with_read_only=*/true);
}

// A folder that cannot simply be renamed: its tree copied from the folder held, as a recursive
// CopyDirectory() copies, into `to` where that is a folder, and then removed through the folders
// that hold it, as Delete() removes.
bool MoveTreeByCopy(const detail::NamedEntry& moved, const std::wstring& to) {
  const std::optional<detail::HeldFolder> from = moved.folder.Enter(moved.listed);
  if (!from) return false;
  const std::wstring copy = detail::IsFolder(to) ? detail::ChildName(to, moved.listed.name) : to;
  if (detail::IsSameOrInside(copy, from->name()) || detail::IsSameOrInside(from->name(), copy)) {
    return Refuse(ERROR_INVALID_PARAMETER);
  }
  constexpr detail::CopyRules kRules = {.read_back = true, .within_max_path = true};
  if (const auto objection = detail::ObjectionToCopying(*from, copy, kRules)) {
    return Refuse(objection->error);
  }
  const std::optional<detail::HeldFolder> top = detail::MakeNamedFolder(copy, true);
  if (!top) return false;
  if (const auto fault = detail::CopyTree(*from, *top, copy, kRules)) return Refuse(fault->error);
  return detail::CopyFolderLook(*from, *top) &&
         detail::RemoveListedTree(moved.folder, moved.listed, /*with_read_only=*/true);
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
  // A search would take wildcards for any name that they match.
  if (detail::HasWildcards(from.value())) return Refuse(ERROR_INVALID_NAME);
  // The source is judged as a removal's would be, since it goes from where it is, and then acted
  // on only through the handle that answered.
  const std::wstring source = detail::RemovableName(from.value());
  const std::wstring destination = detail::SystemName(to.value());
  if (source.empty() || destination.empty()) return false;
  std::optional<detail::NamedEntry> moved = OpenToMove(source);
  if (!moved) return false;
  const bool is_folder = moved->listed.IsFolder();
  if (!is_folder && (!NamesAFile(from) || !NamesAFile(to))) return false;
  if (RenameThrough(moved->entry.handle(), destination)) return true;
  const DWORD rename_error = ::GetLastError();
  const ScopedLastError keep_error;
  // A link goes as the link or not at all: what it leads to is never copied.
  if (moved->listed.IsLink()) return false;
  if (is_folder) return MoveTreeByCopy(*moved, destination);
  return rename_error == ERROR_NOT_SAME_DEVICE && MoveFileByCopy(*moved, destination);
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
