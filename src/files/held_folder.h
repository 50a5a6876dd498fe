#pragma once

// A folder held open, and the entries reached only through it. A name is judged once; from then on
// each entry is opened relative to the folder that listed it and checked to be the entry that was
// listed, so that another process that swaps a subfolder for a link while we work leads us nowhere
// else: what was judged is what is acted on.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "qxutil/base/scoped_resource.h"
#include "qxutil/base/windows.h"

namespace qx::detail {

/// What GetLastError() says when a name no longer leads to the entry that was listed or judged
/// under it: somebody removed or replaced it, or it is a link that the system followed.
inline constexpr DWORD kEntryChangedHands = ERROR_CANT_ACCESS_FILE;

/// The volume's number for the entry that `entry` holds, as ListedEntry::id gives it. Nothing if
/// the system cannot say; GetLastError() then says why.
std::optional<uint64_t> NumberOf(HANDLE entry);

/// One entry as its folder's own listing gave it.
struct ListedEntry {
  std::wstring name;
  std::wstring short_name;  ///< The 8.3 name, where the volume keeps one.
  DWORD attributes = 0;
  DWORD reparse_tag = 0;  ///< The kind of link, junction or mount point, where it is one.
  uint64_t id = 0;        ///< The volume's number for it; 0 where the file system numbers nothing.
  int64_t size = 0;
  FILETIME created = {}, accessed = {}, written = {};

  /// Also true for a link to a folder.
  bool IsFolder() const { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
  /// A junction, a mount point or a symbolic link, to a folder or a file.
  bool IsLink() const { return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }
  /// The record that FindFirstFileW() gives for the same entry.
  WIN32_FIND_DATAW ToFindData() const;
};

/// An entry opened relative to its folder and found to be the entry that was listed. Its handle is
/// for synchronous reads and writes.
class HeldEntry {
 public:
  explicit HeldEntry(ScopedKernelHandle handle) : handle_(std::move(handle)) {}

  const ScopedKernelHandle& handle() const { return handle_; }
  ScopedKernelHandle TakeHandle() && { return std::move(handle_); }

  /// Removes the entry that this handle holds, whatever names lead to it now, and closes the
  /// handle: a file, an empty folder, or a link without what it leads to. The handle needs DELETE
  /// access, and FILE_WRITE_ATTRIBUTES for `with_read_only`, which takes a read-only entry too: its
  /// mark is cleared and set again on this handle only, so other hard links keep it. False, with
  /// nothing removed, if the system refuses (an open file, a folder that is not empty).
  bool Remove(bool with_read_only);

 private:
  ScopedKernelHandle handle_;
};

class FilePin;

/// A folder held open, the only way to its entries.
///
///     const std::optional<HeldFolder> folder = HeldFolder::Open(judged_name);
///     for (const ListedEntry& entry : folder->List().value_or({})) {
///       if (std::optional<HeldEntry> file = folder->Reach(entry, DELETE)) file->Remove(false);
///     }
class HeldFolder {
 public:
  /// The access a held folder always has: to list it and to reach its entries.
  static constexpr DWORD kListAccess =
      FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES | SYNCHRONIZE;

  /// Opens the folder `judged_name`, a system name that the caller has judged, without following a
  /// link there, and checks that the handle is that very folder: a folder and no link, reached
  /// under its own name (Wine follows a host's link however it is asked). `extra_access` is added
  /// to kListAccess, DELETE for a folder that is to go. Nothing otherwise; GetLastError() then says
  /// why, kEntryChangedHands for a link or a folder found elsewhere.
  static std::optional<HeldFolder> Open(const std::wstring& judged_name, DWORD extra_access = 0);

  /// Opens the folder that the system name `name` leads to now, links followed, held with
  /// kListAccess, for walks that follow links: the caller judges where that is, by
  /// IdentityOf(handle()) or WalkPath::Enter(). Nothing if it is no folder.
  static std::optional<HeldFolder> OpenFollowing(const std::wstring& name);

  /// The entries of this folder, "." and ".." left out, read through its own handle in the
  /// system's order. Nothing if it cannot be read; GetLastError() then says why.
  std::optional<std::vector<ListedEntry>> List() const;

  /// The entry that this folder lists under `name` now, as List() would give it, found as the
  /// system compares names: the entry "a" for the name "A" where names are compared without case,
  /// or the entry whose short name it is. Nothing, with ERROR_FILE_NOT_FOUND, if it lists none.
  std::optional<ListedEntry> Find(std::wstring_view name) const;

  /// The entry `listed`, opened relative to this folder with `access` and never through a link:
  /// the handle holds the entry that was listed (its number), holds a link only where one was
  /// listed, and, for a file or a folder reached with DELETE, is placed by the system under this
  /// folder and that name. Wine lists and opens a host's link to a file as the file it leads to,
  /// and only that place tells them apart. Nothing otherwise, with kEntryChangedHands where the
  /// name changed hands or is such a link, or the system's error.
  std::optional<HeldEntry> Reach(const ListedEntry& listed, DWORD access) const;

  /// Removes the entry `listed` of this folder, as Reach() and HeldEntry::Remove() do, with DELETE
  /// and, for `with_read_only`, FILE_WRITE_ATTRIBUTES. For a plain file only the place is checked:
  /// whatever file or link to a file has its name then goes, never what a link leads to and never a
  /// folder, so that its number need not be asked.
  bool RemoveListed(const ListedEntry& listed, bool with_read_only) const;

  /// What the entry `listed` leads to now, a link followed, opened relative to this folder with
  /// `access`, for copies that follow links to files. The caller judges what it reached.
  std::optional<HeldEntry> ReachFollowing(const ListedEntry& listed, DWORD access) const;

  /// The subfolder `listed`, held in turn with kListAccess and `extra_access`, if it was listed as
  /// a folder and no link, and still is that folder.
  std::optional<HeldFolder> Enter(const ListedEntry& listed, DWORD extra_access = 0) const;

  /// What the entry `listed` leads to, held as a folder: a plain folder as Enter() holds it, and a
  /// link followed to wherever it leads now. The caller judges where that is, by
  /// IdentityOf(handle()) or WalkPath::Enter().
  std::optional<HeldFolder> Follow(const ListedEntry& listed) const;

  /// The subfolder `name` of this folder, made if it is missing, held with kListAccess, the right
  /// to add to it and `extra_access`; `made`, if given, says whether it was made. Never through a
  /// link: a link, a file or a folder found elsewhere under that name gives nothing, with
  /// kEntryChangedHands or ERROR_ALREADY_EXISTS. `name` is one plain component; anything else is
  /// ERROR_INVALID_NAME. Where names are compared without case, "a" stands for "A" as well.
  std::optional<HeldFolder> MakeFolder(std::wstring_view name, DWORD extra_access = 0,
                                       bool* made = nullptr) const;

  /// Creates the file `name` in this folder with `access`, `attributes` and `sharing`, or, with
  /// `replace`, empties a plain file already there and gives it `attributes`: one that `pin`, if
  /// given, holds (FilePin::Holds()). Never through a link, as MakeFolder() is. Invalid on failure,
  /// with GetLastError() saying why; ERROR_ALREADY_EXISTS where the name is taken and `replace` is
  /// not asked, also by "a" for "A" where names are compared without case.
  ScopedKernelHandle MakeFile(std::wstring_view name, DWORD access, bool replace,
                              DWORD attributes = FILE_ATTRIBUTE_NORMAL,
                              DWORD sharing = FILE_SHARE_READ | FILE_SHARE_WRITE |
                                              FILE_SHARE_DELETE,
                              FilePin* pin = nullptr) const;

  /// Removes this folder once it is empty, as HeldEntry::Remove() does; it must have been opened
  /// with DELETE (and FILE_WRITE_ATTRIBUTES for `with_read_only`).
  bool Remove(bool with_read_only) &&;

  /// The system name it was opened under, followed by the names that led to it here. For messages,
  /// for comparing and for the shell, never to act on.
  const std::wstring& name() const { return name_; }

  const ScopedKernelHandle& handle() const { return handle_; }

 private:
  HeldFolder(ScopedKernelHandle handle, std::wstring name)
      : handle_(std::move(handle)), name_(std::move(name)) {}

  // Where the system says that this folder is, its ObjectNameOf(), asked once.
  const std::wstring& PlacedName() const;
  // True if the system places `entry`, reached from here under `name`, under that name and not
  // elsewhere, as it places a link that it followed.
  bool IsUnderItsName(const ScopedKernelHandle& entry, std::wstring_view name) const;
  // True if `entry` is what this folder lists under `listed`'s name: of its kind, no link unless
  // listed as one, under its number, and, `by_place`, placed under that name.
  bool IsListed(const ScopedKernelHandle& entry, const ListedEntry& listed, bool by_place) const;
  ScopedKernelHandle handle_;
  std::wstring name_;
  mutable std::wstring placed_name_;  // Empty until asked, or if the system cannot say.
};

/// An entry that a system name names, opened as itself: its folder held by the name that leads
/// there, links on the way followed as in any name that a caller gives, and the entry reached
/// through it as that folder lists it, never through a link there.
struct NamedEntry {
  /// The entry that the judged system name `judged_name` names, opened with `access` as
  /// HeldFolder::Reach() opens it: a link as the link, and nothing that Wine places elsewhere.
  /// Nothing, with ERROR_ACCESS_DENIED for a root, which is no entry of a folder,
  /// ERROR_PATH_NOT_FOUND where its folder is missing or no folder, ERROR_FILE_NOT_FOUND where that
  /// folder lists no such name, and kEntryChangedHands or the system's error otherwise.
  static std::optional<NamedEntry> Open(const std::wstring& judged_name, DWORD access);

  HeldFolder folder;
  ListedEntry listed;
  HeldEntry entry;
};

/// Where the system opens a host's link to a file as that file (OpensLinksToFilesAsFiles()), it
/// places a handle by reading its name again a moment after the open: a second process that swaps
/// the file for such a link in that moment would pass what the link leads to for the file. A hard
/// link made from that place takes the entry that stands there then, never what a link leads to,
/// so the file held gains a name only if it is that entry. Each file gets the same spare name in
/// the pin's folder in turn, at one call a file, and the name goes with the pin. Elsewhere this
/// does nothing, as the place is judged with the handle.
///
/// Wine makes the hard link by the names that it recorded for the handle and the folder, not
/// relative to the folder held: a folder above the pin's swapped for a link meanwhile would lead
/// the spare name elsewhere. Give it the top folder of an operation, which a caller judged, rather
/// than one that the operation walks into.
class FilePin {
 public:
  /// Spare names go into `folder`, which should lie on the files' volume.
  explicit FilePin(const HeldFolder& folder);
  ~FilePin();
  FilePin(const FilePin&) = delete;
  FilePin& operator=(const FilePin&) = delete;

  /// True if `file`, reached relative to a held folder and checked to be placed under its name
  /// there, is that name's plain file; false, with kEntryChangedHands, if what a link leads to was
  /// reached. Where no hard link can be made (another volume, a file system without them), the
  /// place has to do, and it is true.
  bool Holds(const ScopedKernelHandle& file);

 private:
  ScopedKernelHandle folder_;  // Its own handle, which no other folder's move can leave hanging.
  bool pinning_;
  std::vector<std::wstring> names_;  // The last one is in use.
  uint64_t pinned_ = 0;              // The number of the file that it leads to, where known.
};

/// One step of a walk: the entry `entry`, listed by `folder`, and its name below the walk's top,
/// such as "a\b\c.txt".
struct WalkedEntry {
  const HeldFolder& folder;
  const ListedEntry& entry;
  std::wstring_view relative;
};

/// What a walk does at each entry. Only `visit` is needed.
struct TreeVisitor {
  enum class Step {
    kPass,    ///< Go on with the next entry; a folder is not entered.
    kEnter,   ///< Enter a folder listed as one and no link, if it still is that folder.
    kFollow,  ///< Enter a folder, or what a folder link leads to now.
    kStop,    ///< End the walk.
  };
  /// Called for each listed entry, in the system's order.
  std::function<Step(const WalkedEntry&)> visit = nullptr;
  /// Called once a folder that `visit` asked for is held, before its entries; false passes it by.
  std::function<bool(const WalkedEntry&, const HeldFolder& entered)> enter = nullptr;
  /// Called after the entries of a folder that was entered, with the folder still held; it may be
  /// removed through `entered`. False ends the walk.
  std::function<bool(const WalkedEntry&, HeldFolder&& entered)> leave = nullptr;
};

/// Walks the tree below `top`, depth first, entering each folder as soon as `visit` asks for it.
/// Folders are entered with kListAccess and `folder_access`. It keeps its own stack, so that no
/// depth of tree overflows the thread's. True if it went through the whole tree: false if a step
/// ended it, or if a folder could not be entered or listed, which it passes by and goes on.
bool WalkTree(const HeldFolder& top, const TreeVisitor& visitor, DWORD folder_access = 0);

}  // namespace qx::detail
