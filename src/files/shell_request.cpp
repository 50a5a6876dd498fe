#include "files/shell_request.h"

#include "files/entries.h"
#include "files/folder_walk.h"
#include "files/path_text.h"
#include "files/whole_file.h"
#include "qxutil/base/windows.h"
#include "qxutil/files/file_path.h"

// After <windows.h>, which it needs.
#include <shellapi.h>

namespace qx::detail {
namespace {

constexpr FILEOP_FLAGS kWithoutWindows =
    FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR | FOF_NOERRORUI;

bool Refuse(DWORD error) {
  ::SetLastError(error);
  return false;
}

// The shell would read an empty path as the current folder, and a NUL as the start of another path.
std::wstring ShellPath(const std::wstring& path) {
  std::wstring full = FullPath(path);
  if (full.size() >= MAX_PATH || HasWildcards(full)) full.clear();
  return full;
}

// True if the shell says that it did all of the work.
bool RunRequest(UINT operation, const std::wstring& from, const std::wstring& to,
                FILEOP_FLAGS flags) {
  // Each is a list of paths, which a second NUL ends.
  const std::wstring from_list = from + L'\0';
  const std::wstring to_list = to + L'\0';
  SHFILEOPSTRUCTW request = {};
  request.wFunc = operation;
  request.pFrom = from_list.c_str();
  request.pTo = to.empty() ? nullptr : to_list.c_str();
  request.fFlags = kWithoutWindows | flags;
  return ::SHFileOperationW(&request) == 0 && !request.fAnyOperationsAborted;
}

// Some shells delete what is behind a link.
bool RemoveLinksBelow(const std::wstring& folder) {
  bool all_removed = true;
  WalkFolder(folder, WalkOrder::kFolderFirst, [&](const FolderEntry& entry) {
    all_removed = !entry.is_folder_link || RemoveFolder(entry.path);
    return all_removed;
  });
  return all_removed;
}

bool EntryWasCopied(const std::wstring& source, bool is_folder, const std::wstring& copy) {
  return !IsSameEntry(source, copy) && (is_folder ? IsFolder(copy) : HaveSameBytes(source, copy));
}

bool TreeWasCopied(const std::wstring& source, const std::wstring& copy) {
  const bool is_folder = IsFolder(source);
  const auto was_copied = [&](const FolderEntry& entry) {
    return EntryWasCopied(entry.path, entry.is_folder, copy + entry.path.substr(source.size()));
  };
  return EntryWasCopied(source, is_folder, copy) &&
         (!is_folder || WalkFolder(source, WalkOrder::kFolderFirst, was_copied));
}

}  // namespace

bool DeleteWithShell(const std::wstring& path, Disposal disposal) {
  const std::wstring full = ShellPath(path);
  if (full.empty() || !IsBelowRoot(path)) return Refuse(ERROR_INVALID_NAME);
  if (IsMissing(full)) return true;
  if (IsFolderLink(full)) return RemoveFolder(full);
  if (IsFolder(full) && !RemoveLinksBelow(full)) return false;

  const FILEOP_FLAGS flags = disposal == Disposal::kRecycle ? FOF_ALLOWUNDO : 0;
  // A deleted entry that somebody still holds open is not missing yet, but cannot be examined.
  return RunRequest(FO_DELETE, full, {}, flags) ? !Exists(full) : IsMissing(full);
}

bool CopyWithShell(const std::wstring& from, const std::wstring& to) {
  const std::wstring source = ShellPath(from);
  const std::wstring destination = ShellPath(to);
  if (source.empty() || destination.empty()) return Refuse(ERROR_INVALID_NAME);
  if (!Exists(source)) return false;

  const std::wstring copy = IsFolder(destination)
                                ? FilePath::Join(destination, std::wstring(NamePart(source)))
                                : destination;
  if (IsSameOrInside(copy, source) || IsSameOrInside(source, copy)) {
    return Refuse(ERROR_INVALID_PARAMETER);
  }
  return RunRequest(FO_COPY, source, destination, /*flags=*/0) && TreeWasCopied(source, copy);
}

}  // namespace qx::detail
