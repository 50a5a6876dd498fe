#include "files/shell_request.h"

#include "files/entries.h"
#include "files/folder_walk.h"
#include "files/held_folder.h"
#include "files/path_text.h"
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

// The shell's name for every entry of the tree, or "" if one would be MAX_PATH characters or more.
std::wstring ShellNameOfTree(const std::wstring& path) {
  std::wstring name = ShellName(path);
  if (!name.empty() && IsFolder(path) && !IsFolderLink(path) &&
      name.size() + LongestPathIn(path) - path.size() >= MAX_PATH) {
    ::SetLastError(ERROR_FILENAME_EXCED_RANGE);
    name.clear();
  }
  return name;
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

// Some shells delete what is behind a link. The links are reached through the folders that list
// them, so that none is taken from a folder that was swapped in meanwhile.
bool RemoveLinksBelow(const std::wstring& folder) {
  const std::optional<HeldFolder> top = HeldFolder::Open(folder);
  if (!top) return false;
  bool all_removed = true;
  const TreeVisitor visitor{.visit = [&](const WalkedEntry& step) {
    if (!step.entry.IsFolder()) return TreeVisitor::Step::kPass;
    if (!step.entry.IsLink()) return TreeVisitor::Step::kEnter;
    all_removed = RemoveListedTree(step.folder, step.entry, /*with_read_only=*/false);
    return all_removed ? TreeVisitor::Step::kPass : TreeVisitor::Step::kStop;
  }};
  WalkTree(*top, visitor);
  return all_removed;
}

}  // namespace

bool RecycleWithShell(const std::wstring& path) {
  if (!IsBelowRoot(path)) return Refuse(ERROR_ACCESS_DENIED);
  const std::wstring shell_name = ShellNameOfTree(path);
  if (shell_name.empty()) return false;
  if (IsMissing(path)) return true;
  if (IsFolderLink(path)) return RemoveFolder(path);
  if (IsFolder(path) && !RemoveLinksBelow(path)) return false;

  // A deleted entry that somebody still holds open is not missing yet, but cannot be examined.
  return RunRequest(FO_DELETE, shell_name, {}, FOF_ALLOWUNDO) ? !Exists(path) : IsMissing(path);
}

}  // namespace qx::detail
