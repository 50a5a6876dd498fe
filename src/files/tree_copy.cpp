#include "files/tree_copy.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <utility>
#include <vector>

#include "files/entries.h"
#include "files/folder_identity.h"
#include "files/path_text.h"
#include "files/whole_file.h"
#include "qxutil/files/file_path.h"

namespace qx::detail {
namespace {

// What a copy keeps of an entry's attributes; the rest are the file system's to give.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                  FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                  FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// The copy is read back through the handle that wrote it.
constexpr DWORD kCopyAccess = GENERIC_READ | GENERIC_WRITE;

LONGLONG Ticks(const FILETIME& time) {
  return static_cast<LONGLONG>(uint64_t{time.dwHighDateTime} << 32 | time.dwLowDateTime);
}

// Zero attributes would leave the new entry's as they are.
DWORD KeptAttributes(DWORD attributes) {
  const DWORD kept = attributes & kKeptAttributes;
  return kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL;
}

FILE_BASIC_INFO LookOf(const ListedEntry& entry) {
  FILE_BASIC_INFO look = {};
  look.CreationTime.QuadPart = Ticks(entry.created);
  look.LastAccessTime.QuadPart = Ticks(entry.accessed);
  look.LastWriteTime.QuadPart = Ticks(entry.written);
  look.FileAttributes = KeptAttributes(entry.attributes);
  return look;
}

std::optional<FILE_BASIC_INFO> LookOf(HANDLE entry) {
  FILE_BASIC_INFO look = {};
  if (!::GetFileInformationByHandleEx(entry, FileBasicInfo, &look, sizeof(look))) {
    return std::nullopt;
  }
  look.ChangeTime.QuadPart = 0;
  look.FileAttributes = KeptAttributes(look.FileAttributes);
  return look;
}

bool SetLook(HANDLE entry, FILE_BASIC_INFO look) {
  return ::SetFileInformationByHandle(entry, FileBasicInfo, &look, sizeof(look));
}

// What the system calls a plain path of that name, "C:\a" or "\\server\share\a", is this long.
size_t PlainLength(std::wstring_view system_name) {
  constexpr std::wstring_view kVerbatimPrefix = LR"(\\?\)";
  constexpr std::wstring_view kServerPrefix = LR"(\\?\UNC\)";
  constexpr std::wstring_view kPlainServerPrefix = LR"(\\)";
  const bool is_server =
      EqualsIgnoringAsciiCase(system_name.substr(0, kServerPrefix.size()), kServerPrefix);
  const size_t dropped =
      is_server ? kServerPrefix.size() - kPlainServerPrefix.size() : kVerbatimPrefix.size();
  return system_name.size() - std::min(dropped, system_name.size());
}

// The parent of a walk's entry "a\b\c" is "a\b", and of "c" the top, "".
std::wstring_view ParentOf(const WalkedEntry& step) {
  std::wstring_view parent = step.relative.substr(0, step.relative.size() - step.entry.name.size());
  if (!parent.empty()) parent.remove_suffix(1);
  return parent;
}

// Folders are told apart by their numbers alone: Wine gives one folder the serial number of
// whichever drive led to it. One of another volume that happens to share a number is taken for the
// same, which refuses a copy rather than lets it run round. A file system that numbers nothing
// gives every folder 0, which says nothing.
bool HasIdentity(const std::vector<EntryIdentity>& identities, const EntryIdentity& identity) {
  return identity.index != 0 && std::ranges::any_of(identities, [&](const EntryIdentity& known) {
           return known.index == identity.index;
         });
}

// The folder that the system name `name` leads to, if it exists, and each that holds it.
std::vector<EntryIdentity> FolderAndItsHolders(std::wstring name) {
  std::vector<EntryIdentity> folders;
  while (true) {
    if (std::optional<EntryIdentity> identity = IdentityOf(name)) {
      folders.push_back(*std::move(identity));
    }
    std::wstring parent(FolderPart(name));
    if (parent.size() < 2 || IsRootPath(name)) return folders;
    if (!parent.ends_with(L":\\")) parent.pop_back();
    name = std::move(parent);
  }
}

// The folders that a walk of the source is inside, and those that it must never come to: the ones
// that hold its top, and the copy with the ones that hold it.
class SourcePath {
 public:
  enum class Judgement { kEnter, kLoop, kOverlap };

  SourcePath(const HeldFolder& top, const std::wstring& copy)
      : holders_(FolderAndItsHolders(top.name())), copy_(FolderAndItsHolders(copy)) {
    path_.push_back(IdentityOf(top.handle()).value_or(EntryIdentity{}));
    relatives_.emplace_back();
  }

  DWORD volume() const { return path_.back().volume; }

  // A folder that the walk would enter is judged by its number, links by the handle that they
  // were followed to: it may be no folder that the walk is inside, that holds the top or the
  // copy, or that is the copy or was made by it. A link may also not lead below the copy `copy`.
  Judgement Enter(const WalkedEntry& step, const HeldFolder& entered, const std::wstring& copy) {
    // A plain folder lies on its parent's volume, and its number was checked when it was entered.
    EntryIdentity identity = {volume(), step.entry.id, {}};
    if (step.entry.IsLink()) identity = IdentityOf(entered.handle()).value_or(EntryIdentity{});
    if (HasIdentity(path_, identity) || HasIdentity(holders_, identity)) return Judgement::kLoop;
    if (HasIdentity(copy_, identity)) return Judgement::kOverlap;
    if (step.entry.IsLink()) {
      const std::wstring target = FinalNameOf(entered.handle());
      if (target.empty() || IsSameOrInside(target, copy)) return Judgement::kOverlap;
    }
    path_.push_back(std::move(identity));
    relatives_.emplace_back(step.relative);
    return Judgement::kEnter;
  }

  void Leave() {
    path_.pop_back();
    relatives_.pop_back();
  }

  // A folder that the walk entered but could not list has no leave(): it is left here once the
  // walk is found beyond it, at `relative`.
  void LeaveUnlisted(std::wstring_view relative) {
    while (path_.size() > 1 && relatives_.back() != relative) Leave();
  }

  // A folder of the copy, made by it.
  void AddToCopy(const EntryIdentity& identity) { copy_.push_back(identity); }

  bool IsOnPath(const EntryIdentity& identity) const { return HasIdentity(path_, identity); }

 private:
  std::vector<EntryIdentity> holders_, copy_, path_;
  std::vector<std::wstring> relatives_;
};

// One folder of the copy, while it is being filled.
class CopyLevel {
 public:
  explicit CopyLevel(const HeldFolder& top) : folder_(&top) {}
  CopyLevel(HeldFolder&& made, std::optional<FILE_BASIC_INFO> look, std::wstring_view relative,
            uint64_t id)
      : made_(std::move(made)), folder_(&*made_), look_(look), relative_(relative), id_(id) {}
  CopyLevel(CopyLevel&&) = delete;

  /// The copy's name for it below the top, as the walk's for its source.
  const std::wstring& relative() const { return relative_; }

  const HeldFolder& folder() const { return *folder_; }

  // Each entry of the copy comes from one entry of the source, so an entry that this copy made or
  // took here already is never taken again: the folder may take two names of the source for one,
  // such as "a.txt" and "A.TXT". Entries are known by their numbers, and by their names where the
  // file system numbers nothing.
  void Take(uint64_t id, std::wstring_view name) { taken_.push_back({id, std::wstring(name)}); }

  bool HasTaken(uint64_t id, std::wstring_view name) const {
    const std::wstring text(name);
    return std::ranges::any_of(taken_, [&](const Taken& taken) {
      return id != 0 ? taken.id == id : FilePath::CompareEqualIgnoreCase(taken.name, text);
    });
  }

  // The subfolder `name`, and what the system says that it is: made where nothing stood under that
  // name, and otherwise the plain folder that stood there before this copy came.
  std::optional<HeldFolder> Subfolder(std::wstring_view name,
                                      std::optional<EntryIdentity>& identity) {
    bool made = false;
    std::optional<HeldFolder> folder = folder_->MakeFolder(name, /*extra_access=*/0, &made);
    if (!folder) return std::nullopt;
    identity = IdentityOf(folder->handle());
    const uint64_t id = identity ? identity->index : 0;
    if (!made && HasTaken(id, name)) {
      ::SetLastError(ERROR_ALREADY_EXISTS);
      return std::nullopt;
    }
    Take(id, name);
    return folder;
  }

  DWORD volume() {
    if (!volume_) volume_ = IdentityOf(folder_->handle()).value_or(EntryIdentity{}).volume;
    return *volume_;
  }

  // Gives the folder its source's attributes and times, once nothing more is written into it,
  // through a handle that may write them, reached from `parent`.
  bool Finish(const HeldFolder& parent, std::wstring_view name) const {
    if (!look_) return true;
    ListedEntry entry;
    entry.name = name;
    entry.attributes = FILE_ATTRIBUTE_DIRECTORY;
    entry.id = id_;
    const std::optional<HeldEntry> folder = parent.Reach(entry, FILE_WRITE_ATTRIBUTES);
    return folder && SetLook(folder->handle().Get(), *look_);
  }

 private:
  struct Taken {
    uint64_t id;
    std::wstring name;
  };

  std::optional<HeldFolder> made_;
  const HeldFolder* folder_;
  std::optional<FILE_BASIC_INFO> look_;
  std::wstring relative_;
  uint64_t id_ = 0;
  std::vector<Taken> taken_;
  std::optional<DWORD> volume_;
};

// Copies files, through one pair of buffers.
class FileCopier {
 public:
  // Files of the copy that stood before it are told from what a link there led to by `pin`.
  FileCopier(const CopyRules& rules, FilePin& pin)
      : rules_(rules), pin_(pin), block_(kFileBlockSize, '\0'), check_(kFileBlockSize + 1, '\0') {}

  // Copies the open file `source`, which is `identity`, as the entry `name` of `level`.
  std::optional<CopyFault> Copy(HANDLE source, const EntryIdentity& identity,
                                const FILE_BASIC_INFO& look, CopyLevel& level,
                                std::wstring_view name) {
    ScopedKernelHandle copy = MakeCopy(identity, level, name);
    if (!copy) return InCopy();
    bool whole_in_block = true;
    size_t first_count = 0;
    for (bool more = true; more;) {
      const std::optional<size_t> count = ReadUpTo(source, block_);
      if (!count) return InSource();
      if (!WriteAll(copy.Get(), std::string_view(block_.data(), *count))) return InCopy();
      more = *count == block_.size();
      if (first_count == 0 && whole_in_block) {
        first_count = *count;
      } else {
        whole_in_block = false;
      }
    }
    if (rules_.read_back) {
      if (std::optional<CopyFault> fault =
              ReadBack(source, copy.Get(), whole_in_block, first_count)) {
        return fault;
      }
    }
    if (!SetLook(copy.Get(), look) || !CloseWritten(std::move(copy))) return InCopy();
    return std::nullopt;
  }

 private:
  static CopyFault InCopy(DWORD error = ::GetLastError()) { return {{}, true, error}; }
  static CopyFault InSource(DWORD error = ::GetLastError()) { return {{}, false, error}; }

  // A new file, or the plain file that stood under that name before this copy came, emptied,
  // unless that is the source itself.
  ScopedKernelHandle MakeCopy(const EntryIdentity& identity, CopyLevel& level,
                              std::wstring_view name) {
    const HeldFolder& folder = level.folder();
    ScopedKernelHandle copy = folder.MakeFile(name, kCopyAccess, /*replace=*/false);
    if (copy) return Took(std::move(copy), level, name);
    if (!IsTaken(::GetLastError())) return {};
    // What the folder lists under the name now says what took it.
    const std::optional<ListedEntry> existing = folder.Find(name);
    if (!existing) return {};
    if (level.HasTaken(existing->id, existing->name)) {
      ::SetLastError(ERROR_ALREADY_EXISTS);
      return {};
    }
    if (existing->IsFolder() || existing->IsLink()) {
      ::SetLastError(existing->IsLink() ? kEntryChangedHands : ERROR_ACCESS_DENIED);
      return {};
    }
    if (existing->id != 0 && existing->id == identity.index && level.volume() == identity.volume) {
      ::SetLastError(ERROR_SHARING_VIOLATION);
      return {};
    }
    std::optional<HeldEntry> old = folder.Reach(*existing, kCopyAccess);
    BY_HANDLE_FILE_INFORMATION info;
    if (!old || !::GetFileInformationByHandle(old->handle().Get(), &info) ||
        !pin_.Holds(old->handle())) {
      return {};
    }
    // A file with other names is removed first, so that they keep their bytes. One without would
    // come to the same whether removed or emptied; it is emptied, since Wine removes a file by its
    // name when its handle closes, and a swap of a folder above it meanwhile would lead elsewhere.
    if (rules_.remove_first && info.nNumberOfLinks > 1) {
      old.reset();
      if (std::optional<HeldEntry> named = folder.Reach(*existing, DELETE)) {
        named->Remove(/*with_read_only=*/false);
      }
      copy = folder.MakeFile(name, kCopyAccess, /*replace=*/false);
      if (copy) return Took(std::move(copy), level, name);
      // One that stays, read-only or open elsewhere, is overwritten as it stands.
      if (!IsTaken(::GetLastError())) return {};
      old = folder.Reach(*existing, kCopyAccess);
      if (!old || !pin_.Holds(old->handle())) return {};
    }
    copy = std::move(*old).TakeHandle();
    FILE_END_OF_FILE_INFO empty = {};
    if (!::SetFileInformationByHandle(copy.Get(), FileEndOfFileInfo, &empty, sizeof(empty))) {
      return {};
    }
    level.Take(existing->id, existing->name);
    return copy;
  }

  // The new file `copy`, named `name` in `level`, taken there by this copy.
  static ScopedKernelHandle Took(ScopedKernelHandle copy, CopyLevel& level,
                                 std::wstring_view name) {
    const std::optional<uint64_t> number = NumberOf(copy.Get());
    if (!number) return {};
    level.Take(*number, name);
    return copy;
  }

  static bool IsTaken(DWORD error) {
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
  }

  static bool Rewind(HANDLE file) { return ::SetFilePointerEx(file, {}, nullptr, FILE_BEGIN); }

  // A file that fit in one block is compared with what was read of it; a longer one is read again.
  std::optional<CopyFault> ReadBack(HANDLE source, HANDLE copy, bool whole_in_block, size_t count) {
    if (!Rewind(copy)) return InCopy();
    if (whole_in_block) {
      const std::optional<size_t> read = ReadUpTo(copy, std::span(check_).first(count + 1));
      if (!read) return InCopy();
      if (*read != count || std::memcmp(check_.data(), block_.data(), count) != 0) {
        return InCopy(ERROR_FILE_CORRUPT);
      }
      return std::nullopt;
    }
    if (!Rewind(source)) return InSource();
    const std::span<char> check = std::span(check_).first(block_.size());
    for (bool more = true; more;) {
      const std::optional<size_t> read = ReadUpTo(source, block_);
      if (!read) return InSource();
      const std::optional<size_t> written = ReadUpTo(copy, check);
      if (!written) return InCopy();
      if (*read != *written || std::memcmp(check.data(), block_.data(), *read) != 0) {
        return InCopy(ERROR_FILE_CORRUPT);
      }
      more = *read == block_.size();
    }
    return std::nullopt;
  }

  const CopyRules& rules_;
  FilePin& pin_;
  std::string block_, check_;
};

}  // namespace

std::optional<HeldFolder> OpenNamedFolder(const std::wstring& name) {
  const std::wstring final_name = FinalPath(name);
  if (final_name.empty()) return std::nullopt;
  return HeldFolder::Open(final_name);
}

std::optional<HeldFolder> OpenParentFolder(const std::wstring& name, bool with_parents) {
  std::wstring parent(FolderPart(name));
  if (parent.empty()) {
    ::SetLastError(ERROR_INVALID_NAME);
    return std::nullopt;
  }
  if (!parent.ends_with(L":\\")) parent.pop_back();
  if (with_parents && !MakeFolderChain(parent)) return std::nullopt;
  std::optional<HeldFolder> folder = OpenNamedFolder(parent);
  if (!folder && ::GetLastError() == ERROR_FILE_NOT_FOUND) ::SetLastError(ERROR_PATH_NOT_FOUND);
  return folder;
}

std::optional<HeldFolder> MakeNamedFolder(const std::wstring& name, bool with_parents) {
  if (NamePart(name).empty() || IsRootPath(name)) return OpenNamedFolder(name);
  const std::optional<HeldFolder> parent = OpenParentFolder(name, with_parents);
  if (!parent) return std::nullopt;
  return parent->MakeFolder(NamePart(name));
}

std::optional<CopyFault> ObjectionToCopying(const HeldFolder& from, const std::wstring& copy,
                                            const CopyRules& rules) {
  const size_t top_length = std::max(PlainLength(from.name()), PlainLength(copy));
  SourcePath path(from, copy);
  std::optional<CopyFault> objection;
  TreeVisitor visitor;
  visitor.visit = [&](const WalkedEntry& step) {
    if (objection) return TreeVisitor::Step::kStop;
    path.LeaveUnlisted(ParentOf(step));
    // The separator after the top, and the entry's name below it.
    if (rules.within_max_path && top_length + 1 + step.relative.size() >= MAX_PATH) {
      objection = CopyFault{std::wstring(step.relative), false, ERROR_FILENAME_EXCED_RANGE};
      return TreeVisitor::Step::kStop;
    }
    if (!step.entry.IsFolder()) return TreeVisitor::Step::kPass;
    return step.entry.IsLink() ? TreeVisitor::Step::kFollow : TreeVisitor::Step::kEnter;
  };
  visitor.enter = [&](const WalkedEntry& step, const HeldFolder& entered) {
    switch (path.Enter(step, entered, copy)) {
      case SourcePath::Judgement::kEnter:
        return true;
      case SourcePath::Judgement::kOverlap:
        // A folder of the source itself that holds the copy puts the copy inside its source.
        objection = step.entry.IsLink()
                        ? CopyFault{std::wstring(step.relative), false, ERROR_CANT_RESOLVE_FILENAME}
                        : CopyFault{{}, true, ERROR_INVALID_PARAMETER};
        return false;
      case SourcePath::Judgement::kLoop:
        if (!rules.leave_out_loops) {
          objection = CopyFault{std::wstring(step.relative), false, ERROR_CANT_RESOLVE_FILENAME};
        }
        return false;
    }
    return false;
  };
  visitor.leave = [&](const WalkedEntry& step, HeldFolder&&) {
    path.LeaveUnlisted(step.relative);
    path.Leave();
    return true;
  };
  // A folder that cannot be listed now is the copy's to fail on.
  WalkTree(from, visitor);
  return objection;
}

std::optional<CopyFault> CopyTree(const HeldFolder& from, const HeldFolder& to,
                                  const std::wstring& copy, const CopyRules& rules) {
  SourcePath path(from, copy);
  const std::optional<EntryIdentity> top = IdentityOf(to.handle());
  if (top && path.IsOnPath(*top)) return CopyFault{{}, true, ERROR_INVALID_PARAMETER};
  if (top) path.AddToCopy(*top);
  // What the source's files and the copy's are, where the system opens links to files as files.
  FilePin pin(to);
  FileCopier files(rules, pin);
  std::deque<CopyLevel> levels;
  levels.emplace_back(to);
  std::optional<CopyFault> fault;
  // A folder that the walk was asked to enter, and has not entered yet.
  std::optional<std::wstring> pending;
  // False once there is a fault, also where the walk passed by a folder that it could not enter,
  // or entered and could not list, before it came to an entry of the folder `parent`.
  const auto in_step = [&](std::wstring_view parent) {
    if (fault) return false;
    const DWORD error = ::GetLastError();
    if (pending) {
      fault = CopyFault{*std::move(pending), false, error};
    } else if (levels.back().relative() != parent) {
      fault = CopyFault{levels.back().relative(), false, error};
    }
    pending.reset();
    return !fault;
  };

  TreeVisitor visitor;
  visitor.visit = [&](const WalkedEntry& step) {
    if (!in_step(ParentOf(step))) return TreeVisitor::Step::kStop;
    if (step.entry.IsFolder()) {
      if (!rules.with_subfolders) return TreeVisitor::Step::kPass;
      pending = std::wstring(step.relative);
      return step.entry.IsLink() ? TreeVisitor::Step::kFollow : TreeVisitor::Step::kEnter;
    }
    // What a link to a file holds could only be read by following it.
    if (step.entry.IsLink()) {
      fault = CopyFault{std::wstring(step.relative), false, ERROR_NOT_SUPPORTED};
      return TreeVisitor::Step::kStop;
    }
    std::optional<HeldEntry> source = step.folder.Reach(step.entry, GENERIC_READ);
    if (source && !pin.Holds(source->handle())) source.reset();
    fault = source ? files.Copy(source->handle().Get(), {path.volume(), step.entry.id, {}},
                                LookOf(step.entry), levels.back(), step.entry.name)
                   : std::optional(CopyFault{{}, false, ::GetLastError()});
    if (!fault) return TreeVisitor::Step::kPass;
    fault->relative = step.relative;
    return TreeVisitor::Step::kStop;
  };
  visitor.enter = [&](const WalkedEntry& step, const HeldFolder& entered) {
    pending.reset();
    switch (path.Enter(step, entered, copy)) {
      case SourcePath::Judgement::kEnter:
        break;
      case SourcePath::Judgement::kOverlap:
        fault = CopyFault{std::wstring(step.relative), false, ERROR_CANT_RESOLVE_FILENAME};
        return false;
      case SourcePath::Judgement::kLoop:
        if (!rules.leave_out_loops) {
          fault = CopyFault{std::wstring(step.relative), false, ERROR_CANT_RESOLVE_FILENAME};
        }
        return false;
    }
    std::optional<EntryIdentity> identity;
    std::optional<HeldFolder> made = levels.back().Subfolder(step.entry.name, identity);
    // The copy of a folder must not be one that the walk is copying from.
    if (!made || (identity && path.IsOnPath(*identity))) {
      fault = CopyFault{std::wstring(step.relative), true,
                        made ? DWORD{ERROR_INVALID_PARAMETER} : ::GetLastError()};
      path.Leave();
      return false;
    }
    if (identity) path.AddToCopy(*identity);
    levels.emplace_back(
        std::move(*made),
        step.entry.IsLink() ? LookOf(entered.handle().Get()) : std::optional(LookOf(step.entry)),
        step.relative, identity ? identity->index : 0);
    return true;
  };
  visitor.leave = [&](const WalkedEntry& step, HeldFolder&&) {
    if (!in_step(step.relative)) return false;
    const bool finished = levels.back().Finish(levels[levels.size() - 2].folder(), step.entry.name);
    levels.pop_back();
    path.Leave();
    if (!finished) fault = CopyFault{std::wstring(step.relative), true, ::GetLastError()};
    return finished;
  };
  const bool whole = WalkTree(from, visitor);
  if (in_step({}) && !whole) fault = CopyFault{{}, false, ::GetLastError()};
  return fault;
}

bool CopyFolderLook(const HeldFolder& from, const HeldFolder& to) {
  const std::optional<FILE_BASIC_INFO> look = LookOf(from.handle().Get());
  if (!look) return false;
  // The copy is held to add to it; the right to give it attributes comes with a handle of its own,
  // which must be that same folder.
  const std::optional<HeldFolder> again = HeldFolder::Open(to.name(), FILE_WRITE_ATTRIBUTES);
  const std::optional<EntryIdentity> held = IdentityOf(to.handle());
  const std::optional<EntryIdentity> reopened = again ? IdentityOf(again->handle()) : std::nullopt;
  if (!held || !reopened || !held->IsSameAs(*reopened)) {
    ::SetLastError(kEntryChangedHands);
    return false;
  }
  return SetLook(again->handle().Get(), *look);
}

std::optional<CopyFault> CopyNamedFile(const std::wstring& from, const HeldFolder& to,
                                       std::wstring_view name, const CopyRules& rules) {
  const ScopedKernelHandle source = OpenForReading(from);
  if (!source) return CopyFault{{}, false, ::GetLastError()};
  return CopyOpenFile(source.Get(), to, name, rules);
}

std::optional<CopyFault> CopyOpenFile(HANDLE source, const HeldFolder& to, std::wstring_view name,
                                      const CopyRules& rules) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(source, &info)) {
    return CopyFault{{}, false, ::GetLastError()};
  }
  const std::optional<FILE_BASIC_INFO> look = LookOf(source);
  if (!look) return CopyFault{{}, false, ::GetLastError()};
  CopyLevel level(to);
  const EntryIdentity identity = {
      info.dwVolumeSerialNumber, uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow, {}};
  FilePin pin(to);
  return FileCopier(rules, pin).Copy(source, identity, *look, level, name);
}

bool CopyFileAs(const std::wstring& from, const std::wstring& to) {
  for (const std::wstring* name : {&from, &to}) {
    if (EndsInSeparator(*name)) {
      ::SetLastError(ERROR_INVALID_NAME);
      return false;
    }
  }
  const std::wstring source = SystemName(from);
  const std::wstring copy = SystemName(to);
  if (source.empty() || copy.empty()) return false;
  const std::optional<HeldFolder> folder = OpenParentFolder(copy, /*with_parents=*/false);
  if (!folder) return false;
  const std::optional<CopyFault> fault =
      CopyNamedFile(source, *folder, NamePart(copy), CopyRules());
  if (fault) ::SetLastError(fault->error);
  return !fault;
}

}  // namespace qx::detail
