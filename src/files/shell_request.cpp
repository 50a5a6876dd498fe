#include "files/shell_request.h"

#include <algorithm>
#include <optional>

#include "files/entries.h"
#include "files/folder_identity.h"
#include "files/folder_walk.h"
#include "files/held_folder.h"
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

// What the shell meets when it copies a tree to `copy`, links followed: the longest path, and
// whether a link leads back to a folder that it is inside, or to one that holds the copy, so that
// the copy would never end.
struct Reach {
  size_t longest = 0;
  bool circular = false;
};

void Explore(const std::wstring& folder, const std::wstring& copy, const WalkPath& walked,
             Reach& reach) {
  reach.longest = std::max(reach.longest, folder.size());
  const std::optional<WalkPath> inside = walked.Enter(folder);
  if (!inside) {
    reach.circular = true;
    return;
  }
  const auto entries = ListFolder(folder);
  if (!entries) return;
  for (const FolderEntry& entry : *entries) {
    if (reach.circular) return;
    if (entry.is_folder_link && IsSameOrInside(copy, entry.path)) {
      reach.circular = true;
    } else if (entry.is_folder) {
      Explore(entry.path, copy, *inside, reach);
    } else {
      reach.longest = std::max(reach.longest, entry.path.size());
    }
  }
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

bool CopyWithShell(const std::wstring& from, const std::wstring& to) {
  const std::wstring source = ShellName(from);
  const std::wstring destination = ShellName(to);
  if (source.empty() || destination.empty()) return false;
  if (!Exists(from)) return false;

  const std::wstring copy = IsFolder(to) ? ChildName(to, NamePart(from)) : to;
  if (IsSameOrInside(copy, from) || IsSameOrInside(from, copy)) {
    return Refuse(ERROR_INVALID_PARAMETER);
  }
  const std::wstring copy_name = ShellName(copy);
  if (copy_name.empty()) return false;
  Reach reach;
  Explore(from, copy, WalkPath(), reach);
  if (reach.circular) return Refuse(ERROR_CANT_RESOLVE_FILENAME);
  if (std::max(source.size(), copy_name.size()) + reach.longest - from.size() >= MAX_PATH) {
    return Refuse(ERROR_FILENAME_EXCED_RANGE);
  }
  return RunRequest(FO_COPY, source, destination, /*flags=*/0) && TreeWasCopied(from, copy);
}

}  // namespace qx::detail
