#include "qxutil/files/file_enumerator.h"

#include <optional>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "files/folder_identity.h"
#include "files/folder_walk.h"
#include "files/held_folder.h"
#include "files/platform_file_io.h"
#include "qxutil/base/logging.h"

namespace qx::detail {

// A subfolder listed and not yet entered. It is reached from the folder that listed it only when
// its turn comes, and judged then; that folder stays held for it, shared with its siblings.
struct PendingFolder {
  std::shared_ptr<const HeldFolder> parent;
  WalkPath inside;  // The folders entered to reach it, the parent included.
  DWORD volume;     // The parent's, and so a plain subfolder's.
  ListedEntry entry;
  FilePath path;
};

// A folder entered, and the folders entered to reach it, it included.
struct EnteredFolder {
  HeldFolder held;
  WalkPath inside;
  DWORD volume;
};

struct HeldWalk {
  std::optional<FilePath> start;             // The caller's root, until the first Next().
  std::shared_ptr<const HeldFolder> folder;  // The folder whose entries are handed out.
  WalkPath inside;                           // The folders entered to reach it, it included.
  DWORD volume = 0;
  std::vector<ListedEntry> entries;
  size_t next = 0;  // Past the entry that Next() handed out last.
  std::vector<PendingFolder> pending;

  const ListedEntry* Current() const { return next == 0 ? nullptr : &entries[next - 1]; }
};

}  // namespace qx::detail

namespace qx::file_util {
namespace {

using detail::HeldFolder;
using detail::ListedEntry;

ListedEntry FromRecord(const WIN32_FIND_DATAW& record) {
  const bool is_link = (record.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  return {.name = record.cFileName,
          .short_name = record.cAlternateFileName,
          .attributes = record.dwFileAttributes,
          .reparse_tag = is_link ? record.dwReserved0 : 0,
          .id = 0,
          .size = detail::FileSizeOf(record),
          .created = record.ftCreationTime,
          .accessed = record.ftLastAccessTime,
          .written = record.ftLastWriteTime};
}

// Keeps those of the first folder's `entries` that the system's own search of `pattern` finds in
// `folder`, which matches short names as it always has, and puts its ".." first with `dot_dot`.
void KeepMatches(std::vector<ListedEntry>& entries, const FilePath& folder,
                 const std::wstring& pattern, bool dot_dot) {
  std::unordered_set<std::wstring> matches;
  std::optional<ListedEntry> parent;
  detail::FolderSearch search(folder.Append(pattern.empty() ? L"*" : pattern).value());
  while (search.Next()) {
    const WIN32_FIND_DATAW& record = search.record();
    if (record.cFileName == std::wstring_view(FilePath::kParentDirectory)) {
      if (dot_dot) parent = FromRecord(record);
    } else {
      matches.insert(record.cFileName);
    }
  }
  std::erase_if(entries, [&](const ListedEntry& entry) { return !matches.contains(entry.name); });
  if (parent) entries.insert(entries.begin(), std::move(*parent));
}

// The caller's root, and for a recursive walk the start of its path.
std::optional<detail::EnteredFolder> EnterStart(const FilePath& root, bool recursive) {
  std::optional<HeldFolder> held = detail::OpenFollowed(root.value());
  if (!held) return std::nullopt;
  if (!recursive) return detail::EnteredFolder{std::move(*held), {}, 0};
  std::optional<detail::EntryIdentity> identity = detail::IdentityOf(held->handle());
  const DWORD volume = identity ? identity->volume : 0;
  // A path that holds nothing yet takes any folder.
  return detail::EnteredFolder{std::move(*held), *detail::WalkPath().Enter(std::move(identity)),
                               volume};
}

// The folder `pending`, if it is still the folder listed, or for a link where it leads now, and
// not one that the walk is already inside.
std::optional<detail::EnteredFolder> EnterPending(const detail::PendingFolder& pending) {
  std::optional<HeldFolder> held;
  std::optional<detail::EntryIdentity> identity;
  if (pending.entry.IsLink()) {
    held = pending.parent->Follow(pending.entry);
    if (held) identity = detail::IdentityOf(held->handle());
  } else {
    held = pending.parent->Enter(pending.entry);
    // Its listing has numbered it already, and it shares its parent's volume.
    if (held && pending.entry.id != 0) {
      identity = detail::EntryIdentity{
          .volume = pending.volume, .index = pending.entry.id, .final_path = {}};
    } else if (held) {
      identity = detail::IdentityOf(held->handle());
    }
  }
  if (!held) return std::nullopt;
  const DWORD volume = identity ? identity->volume : pending.volume;
  std::optional<detail::WalkPath> inside = pending.inside.Enter(std::move(identity));
  if (!inside) return std::nullopt;
  return detail::EnteredFolder{std::move(*held), std::move(*inside), volume};
}

}  // namespace

FileEnumerator::FileEnumerator(const FilePath& root, bool recursive, int file_type)
    : FileEnumerator(root, recursive, file_type, {}) {}

FileEnumerator::FileEnumerator(const FilePath& root, bool recursive, int file_type,
                               const FilePath::StringType& pattern)
    : recursive_(recursive),
      file_type_(file_type),
      pattern_(pattern),
      walk_(std::make_unique<detail::HeldWalk>()) {
  walk_->start = root;
  DCHECK(!(recursive && (INCLUDE_DOT_DOT & file_type_)));
}

FileEnumerator::~FileEnumerator() = default;

FilePath FileEnumerator::Next() {
  while (Advance()) {
    const ListedEntry& entry = *walk_->Current();
    FilePath path = folder_.Append(entry.name);
    if (entry.IsFolder() && recursive_) {
      walk_->pending.push_back({walk_->folder, walk_->inside, walk_->volume, entry, path});
    }
    if (file_type_ & (entry.IsFolder() ? DIRECTORIES : FILES)) return path;
  }
  return {};
}

// Moves to the next entry of this folder or of a pending one. False when there is none.
bool FileEnumerator::Advance() {
  detail::HeldWalk& walk = *walk_;
  while (walk.next == walk.entries.size()) {
    walk.entries.clear();
    walk.next = 0;
    std::optional<detail::EnteredFolder> entered;
    if (walk.start) {
      folder_ = *std::exchange(walk.start, std::nullopt);
      entered = EnterStart(folder_, recursive_);
    } else if (!walk.pending.empty()) {
      detail::PendingFolder next = std::move(walk.pending.back());
      walk.pending.pop_back();
      entered = EnterPending(next);
      folder_ = std::move(next.path);
    } else {
      walk.folder.reset();
      return false;
    }
    if (!entered) continue;
    std::optional<std::vector<ListedEntry>> entries = entered->held.List();
    if (!entries) continue;
    walk.entries = std::move(*entries);
    walk.folder = std::make_shared<const HeldFolder>(std::move(entered->held));
    walk.inside = std::move(entered->inside);
    walk.volume = entered->volume;
    // Only the first folder has a pattern, and only a walk that stays there has "..".
    constexpr int kDotDot = DIRECTORIES | INCLUDE_DOT_DOT;
    const bool dot_dot = !recursive_ && (file_type_ & kDotDot) == kDotDot;
    if (!pattern_.empty() || dot_dot) KeepMatches(walk.entries, folder_, pattern_, dot_dot);
    pattern_.clear();
  }
  ++walk.next;
  return true;
}

void FileEnumerator::GetFindInfo(WIN32_FIND_DATAW* info) const {
  DCHECK(info);
  if (const ListedEntry* entry = walk_->Current(); info && entry) *info = entry->ToFindData();
}

bool FileEnumerator::IsDirectory(const WIN32_FIND_DATAW& info) {
  return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

FilePath FileEnumerator::GetFilename(const WIN32_FIND_DATAW& info) {
  return FilePath(info.cFileName);
}

int64_t FileEnumerator::GetFilesize(const WIN32_FIND_DATAW& info) {
  return detail::FileSizeOf(info);
}

Time FileEnumerator::GetLastModifiedTime(const WIN32_FIND_DATAW& info) {
  return Time::FromFileTime(info.ftLastWriteTime);
}

}  // namespace qx::file_util
