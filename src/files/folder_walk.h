#pragma once

// The library's only listing of folders, and the walk and the removal built on it.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "files/held_folder.h"
#include "qxutil/base/scoped_resource.h"
#include "qxutil/base/windows.h"

namespace qx::detail {

/// The system's records for a path whose last component may hold wildcards, "." and ".." included.
class FolderSearch {
 public:
  explicit FolderSearch(const std::wstring& pattern);

  /// Moves to the first record, then to each further one. False at the end and on failure.
  bool Next();

  const WIN32_FIND_DATAW& record() const { return record_; }

  /// Why the search ended early, or ERROR_SUCCESS. Finding no match is not a failure.
  DWORD error() const { return error_; }

 private:
  void Finish();

  WIN32_FIND_DATAW record_ = {};
  ScopedFindHandle search_;
  bool started_ = false;
  DWORD error_ = ERROR_SUCCESS;
};

struct FolderEntry {
  std::wstring path;  ///< The folder's text exactly as it was given, followed by the name.
  std::wstring name;
  bool is_folder;       ///< Also true for a folder link.
  bool is_folder_link;  ///< A junction, a mount point or a symbolic link to a folder.
};

/// The entries that `pattern` matches, in the system's order, without "." and "..". Nothing if the
/// search fails; GetLastError() then says why.
std::optional<std::vector<FolderEntry>> FindMatches(const std::wstring& pattern);

/// FindMatches() of `folder` + "\*". It fails for the empty path, which must not come to mean "\".
std::optional<std::vector<FolderEntry>> ListFolder(const std::wstring& folder);

enum class WalkOrder { kFolderFirst, kContentsFirst };

/// Calls `visit` for every entry below `folder`, depth first, until it returns false. It may delete
/// the entry. A folder link inside the tree is visited but never entered.
///
/// False if `visit` stopped the walk, or if a folder could not be listed, which does not stop it.
bool WalkFolder(const std::wstring& folder, WalkOrder order,
                const std::function<bool(const FolderEntry&)>& visit);

/// `folder` as it is, unless it holds a root (IsRootFolder() of its handle, with the system name
/// `judged_name` that it was opened under): then nothing, with ERROR_ACCESS_DENIED. A remover so
/// judges the folder that it then acts through, whatever was swapped into the names that led there.
std::optional<HeldFolder> UnlessRoot(std::optional<HeldFolder> folder,
                                     const std::wstring& judged_name);

/// Deletes the file that the system name `path` names for good, or a link to a file as itself,
/// reached through the folder that lists it (NamedEntry::Open()); with `with_read_only` also a
/// read-only one, whose mark is cleared and set again on that handle only, so that its other hard
/// links keep it. A folder is refused with ERROR_ACCESS_DENIED, and so is what the system would
/// open only as what it leads to (Wine, for a host's link), with kEntryChangedHands.
bool DeleteOneFile(const std::wstring& path, bool with_read_only);

/// Removes an empty folder, held from the moment it is judged no link and no root, or a folder
/// link without touching what it points to.
bool RemoveFolder(const std::wstring& path);

/// Deletes for good what it can below the system name `folder`, which the caller has judged
/// IsBelowRoot(), and then the folder itself, or only the link if it is one. Open files stay, and
/// read-only ones unless `with_read_only`. True if it is gone. A folder held that is a root
/// (UnlessRoot()) is refused, with nothing removed. The folder is held from the start and every
/// entry is reached and removed through the folder that listed it, so that a subfolder swapped for
/// a link meanwhile leads nowhere else; a link met inside goes as itself, or stays where the system
/// cannot take it alone. It walks without the shell, which a deep tree could end the process in.
bool RemoveTree(const std::wstring& folder, bool with_read_only);

/// What a caller's `path` leads to now, held as a folder, for walks that list what they were given:
/// a folder link given as the folder, or a name that leads through one, is followed. The empty path
/// is the current folder. Nothing if it is no folder; GetLastError() then says why.
std::optional<HeldFolder> OpenFollowed(const std::wstring& path);

/// Removes for good the entry `listed` of `folder`, reached through it: a file, or a link as
/// itself, or a folder with everything in it, as RemoveTree() does. True if all of it went.
bool RemoveListedTree(const HeldFolder& folder, const ListedEntry& listed, bool with_read_only);

/// The length of the longest path in the tree of the system name `folder`, the folder's own
/// included. Folders listed as links are not entered, and no other folder is entered unless it is
/// still the one listed.
size_t LongestPathIn(const std::wstring& folder);

}  // namespace qx::detail
