#include "files/folder_walk.h"

#include <algorithm>
#include <utility>

#include "files/entries.h"
#include "files/path_text.h"

namespace qx::detail {
namespace {

// False if `visit` stopped the walk. Clears `all_listed` if a folder could not be listed.
bool Walk(const std::wstring& folder, WalkOrder order,
          const std::function<bool(const FolderEntry&)>& visit, bool& all_listed) {
  const auto entries = ListFolder(folder);
  if (!entries) {
    all_listed = false;
    return true;
  }
  for (const FolderEntry& entry : *entries) {
    const bool enter = entry.is_folder && !entry.is_folder_link;
    if (order == WalkOrder::kFolderFirst && !visit(entry)) return false;
    if (enter && !Walk(entry.path, order, visit, all_listed)) return false;
    if (order == WalkOrder::kContentsFirst && !visit(entry)) return false;
  }
  return true;
}

// DELETE, and the right to clear a read-only mark for the time that the handle lives.
DWORD RemovalAccess(bool with_read_only) {
  return DELETE | (with_read_only ? FILE_WRITE_ATTRIBUTES : 0);
}

// Removes what it can below the held `folder`, contents first. Whatever stays keeps its folder,
// and so `folder`, from going, which says that not all went.
void RemoveContents(const HeldFolder& folder, bool with_read_only) {
  const TreeVisitor visitor{
      .visit =
          [&](const WalkedEntry& step) {
            if (step.entry.IsFolder() && !step.entry.IsLink()) return TreeVisitor::Step::kEnter;
            RemoveListedTree(step.folder, step.entry, with_read_only);
            return TreeVisitor::Step::kPass;
          },
      .leave =
          [&](const WalkedEntry&, HeldFolder&& entered) {
            std::move(entered).Remove(with_read_only);
            return true;
          },
  };
  WalkTree(folder, visitor, RemovalAccess(with_read_only));
}

}  // namespace

FolderSearch::FolderSearch(const std::wstring& pattern)
    : search_(::FindFirstFileW(pattern.c_str(), &record_)) {
  if (!search_) Finish();
}

bool FolderSearch::Next() {
  if (search_ && std::exchange(started_, true) && !::FindNextFileW(search_.Get(), &record_)) {
    Finish();
  }
  return search_.IsValid();
}

void FolderSearch::Finish() {
  const DWORD error = ::GetLastError();
  if (error != ERROR_NO_MORE_FILES && error != ERROR_FILE_NOT_FOUND) error_ = error;
  search_.Close();
}

std::optional<std::vector<FolderEntry>> FindMatches(const std::wstring& pattern) {
  std::wstring folder(FolderPart(pattern));
  if (folder.empty() && StartsWithDrive(pattern)) folder = pattern.substr(0, kDriveLength);

  std::vector<FolderEntry> entries;
  FolderSearch search(pattern);
  while (search.Next()) {
    const WIN32_FIND_DATAW& record = search.record();
    if (IsDotName(record.cFileName)) continue;
    const bool is_folder = (record.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const bool is_link = (record.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    entries.push_back(
        {folder + record.cFileName, record.cFileName, is_folder, is_folder && is_link});
  }
  if (search.error() == ERROR_SUCCESS) return entries;
  ::SetLastError(search.error());
  return std::nullopt;
}

std::optional<std::vector<FolderEntry>> ListFolder(const std::wstring& folder) {
  if (folder.empty() || folder.find(L'\0') != folder.npos) {
    ::SetLastError(ERROR_PATH_NOT_FOUND);
    return std::nullopt;
  }
  // Two backslashes at the start would name a server.
  const bool is_bare_root = folder.find_first_not_of(kPathSeparators) == folder.npos;
  return FindMatches(folder + (is_bare_root ? L"*" : L"\\*"));
}

bool WalkFolder(const std::wstring& folder, WalkOrder order,
                const std::function<bool(const FolderEntry&)>& visit) {
  bool all_listed = true;
  return Walk(folder, order, visit, all_listed) && all_listed;
}

std::optional<HeldFolder> UnlessRoot(std::optional<HeldFolder> folder,
                                     const std::wstring& judged_name) {
  if (folder && IsRootFolder(folder->handle(), judged_name)) {
    ::SetLastError(ERROR_ACCESS_DENIED);
    return std::nullopt;
  }
  return folder;
}

bool DeleteOneFile(const std::wstring& path, bool with_read_only) {
  std::optional<NamedEntry> file = NamedEntry::Open(path, RemovalAccess(with_read_only));
  if (!file) return false;
  if (file->listed.IsFolder()) {
    ::SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  return file->entry.Remove(with_read_only);
}

bool RemoveFolder(const std::wstring& path) {
  if (!IsFolderLink(path)) {
    std::optional<HeldFolder> folder = UnlessRoot(HeldFolder::Open(path, DELETE), path);
    return folder && std::move(*folder).Remove(/*with_read_only=*/false);
  }

  // Wine cannot open a host's link itself, and would delete an empty target in its place.
  const ScopedKernelHandle link = OpenFolderLinkItself(path, DELETE);
  if (!link) return false;
  FILE_DISPOSITION_INFO removal = {TRUE};
  return ::SetFileInformationByHandle(link.Get(), FileDispositionInfo, &removal, sizeof(removal));
}

bool RemoveTree(const std::wstring& folder, bool with_read_only) {
  if (IsFolderLink(folder)) return RemoveFolder(folder);
  std::optional<HeldFolder> top =
      UnlessRoot(HeldFolder::Open(folder, RemovalAccess(with_read_only)), folder);
  if (!top) return false;
  RemoveContents(*top, with_read_only);
  return std::move(*top).Remove(with_read_only);
}

bool RemoveListedTree(const HeldFolder& folder, const ListedEntry& listed, bool with_read_only) {
  if (!listed.IsFolder() || listed.IsLink()) return folder.RemoveListed(listed, with_read_only);
  std::optional<HeldFolder> inner = folder.Enter(listed, RemovalAccess(with_read_only));
  if (!inner) return false;
  RemoveContents(*inner, with_read_only);
  return std::move(*inner).Remove(with_read_only);
}

std::optional<HeldFolder> OpenFollowed(const std::wstring& path) {
  const std::wstring name = SystemName(path.empty() ? L"." : path);
  if (name.empty()) return std::nullopt;
  return HeldFolder::OpenFollowing(name);
}

size_t LongestPathIn(const std::wstring& folder) {
  size_t longest = folder.size();
  const std::optional<HeldFolder> top = OpenFollowed(folder);
  if (!top) return longest;
  // Only a drive's root ends in a separator.
  const size_t prefix = folder.size() + (folder.ends_with(L'\\') ? 0 : 1);
  WalkTree(*top, {.visit =
                      [&](const WalkedEntry& step) {
                        longest = std::max(longest, prefix + step.relative.size());
                        return step.entry.IsFolder() && !step.entry.IsLink()
                                   ? TreeVisitor::Step::kEnter
                                   : TreeVisitor::Step::kPass;
                      },
                  .enter = {},
                  .leave = {}});
  return longest;
}

}  // namespace qx::detail
