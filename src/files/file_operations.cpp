#include <algorithm>

#include "files/entries.h"
#include "files/folder_walk.h"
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

bool DeleteEntry(const std::wstring& path, bool recursive) {
  if (!detail::IsFolder(path)) {
    if (::DeleteFileW(path.c_str())) return true;
  } else if (!recursive) {
    return detail::RemoveFolder(path);
  }
  return detail::DeleteWithShell(path, detail::Disposal::kPermanent);
}

// The shell gets one entry at a time, so that each can be checked before and after.
bool DeleteMatches(const std::wstring& pattern, bool with_folders) {
  const auto matches = detail::FindMatches(pattern);
  if (!matches) return ::GetLastError() == ERROR_PATH_NOT_FOUND;
  bool all_deleted = true;
  for (const detail::FolderEntry& match : *matches) {
    if (match.is_folder && !with_folders) continue;
    if (!DeleteEntry(match.path, with_folders)) all_deleted = false;
  }
  return all_deleted;
}

bool CopyMatches(const FilePath& pattern, const FilePath& folder, bool with_folders) {
  // The folder is made before the search, which must find it if it matches.
  if (!DirectoryExists(pattern.DirName()) || !CreateDirectoryW(folder)) return false;
  const auto matches = detail::FindMatches(pattern.value());
  return matches && std::ranges::all_of(*matches, [&](const detail::FolderEntry& match) {
           return (match.is_folder && !with_folders) ||
                  detail::CopyWithShell(match.path, folder.value());
         });
}

}  // namespace

bool CreateDirectoryW(const FilePath& path) {
  return detail::MakeFolderChain(path.NormalizePathSeparators().value());
}

bool Delete(const FilePath& path, bool recursive) {
  if (!IsUsable(path)) return false;
  return detail::HasWildcards(path.value()) ? DeleteMatches(path.value(), recursive)
                                            : DeleteEntry(path.value(), recursive);
}

bool DeleteAfterReboot(const FilePath& path) {
  return IsUsable(path) && ::MoveFileExW(path.value().c_str(), nullptr,
                                         MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING);
}

bool Move(const FilePath& from, const FilePath& to) {
  if (!IsUsable(from) || !IsUsable(to)) return false;
  if (::MoveFileExW(from.value().c_str(), to.value().c_str(),
                    MOVEFILE_COPY_ALLOWED | MOVEFILE_REPLACE_EXISTING)) {
    return true;
  }
  const ScopedLastError keep_error;
  return DirectoryExists(from) && CopyAndDeleteDirectory(from, to);
}

bool ReplaceFileW(const FilePath& from, const FilePath& to) {
  // Access rights cannot always be carried over, on a network share for one.
  return ::MoveFileW(from.value().c_str(), to.value().c_str()) ||
         ::ReplaceFileW(to.value().c_str(), from.value().c_str(), nullptr,
                        REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
}

bool CopyFileW(const FilePath& from, const FilePath& to) {
  return IsUsable(from) && IsUsable(to) &&
         ::CopyFileW(from.value().c_str(), to.value().c_str(), /*bFailIfExists=*/FALSE);
}

bool CopyDirectory(const FilePath& from, const FilePath& to, bool recursive) {
  if (!IsUsable(from) || !IsUsable(to)) return false;
  if (!recursive) {
    DCHECK_AS(DirectoryExists(from), "DirectoryExists(from_path)");
    return CopyMatches(from.Append(L"*"), to, /*with_folders=*/false);
  }
  return detail::HasWildcards(from.value()) ? CopyMatches(from, to, /*with_folders=*/true)
                                            : detail::CopyWithShell(from.value(), to.value());
}

bool CopyAndDeleteDirectory(const FilePath& from, const FilePath& to) {
  return CopyDirectory(from, to, /*recursive=*/true) && Delete(from, /*recursive=*/true);
}

}  // namespace qx::file_util
