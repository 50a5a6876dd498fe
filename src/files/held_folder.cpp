#include "files/held_folder.h"

#include <winternl.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <memory>
#include <utility>

#include "files/entries.h"
#include "files/folder_identity.h"
#include "files/path_text.h"
#include "qxutil/base/scoped_last_error.h"
#include "qxutil/files/file_path.h"
#include "qxutil/files/guid.h"

// The system's own listing, which <winternl.h> leaves out.
extern "C" NTSTATUS NTAPI NtQueryDirectoryFile(HANDLE file, HANDLE event, PIO_APC_ROUTINE apc,
                                               void* apc_context, IO_STATUS_BLOCK* io, void* buffer,
                                               ULONG length, FILE_INFORMATION_CLASS kind,
                                               BOOLEAN return_single_entry, UNICODE_STRING* pattern,
                                               BOOLEAN restart_scan);

namespace qx::detail {
namespace {

constexpr ULONG kOpenOptions = FILE_SYNCHRONOUS_IO_NONALERT | FILE_OPEN_FOR_BACKUP_INTENT;
// What the system's listing of a folder is read in: large enough for some hundred entries a call.
constexpr size_t kListingBlockSize = 64 * 1024;
constexpr NTSTATUS kStatusNoMoreFiles = static_cast<NTSTATUS>(0x80000006);
// The headers name it only for newer systems than the oldest that we serve.
constexpr auto kFileDispositionInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);

bool Fail(DWORD error) {
  ::SetLastError(error);
  return false;
}

bool FailWith(NTSTATUS status) { return Fail(::RtlNtStatusToDosError(status)); }

// One plain component: the system would read anything else as a path of its own.
bool IsPlainComponent(std::wstring_view name) {
  return !name.empty() && !IsDotName(name) && name.find_first_of(L"\\/:") == name.npos &&
         name.find(L'\0') == name.npos && name.size() * sizeof(wchar_t) <= 0xFFFF;
}

struct Opened {
  ScopedKernelHandle handle;
  ULONG_PTR disposition = 0;  // FILE_OPENED, FILE_CREATED or FILE_OVERWRITTEN.
};

// The entry `name` of `folder`, opened relative to it. Invalid on failure, with the last error set.
Opened OpenRelative(HANDLE folder, std::wstring_view name, ACCESS_MASK access, ULONG disposition,
                    ULONG options, ULONG attributes = 0, ULONG sharing = kShareAll) {
  if (!IsPlainComponent(name)) {
    Fail(ERROR_INVALID_NAME);
    return {};
  }
  UNICODE_STRING text;
  text.Buffer = const_cast<wchar_t*>(name.data());
  text.Length = text.MaximumLength = static_cast<USHORT>(name.size() * sizeof(wchar_t));
  OBJECT_ATTRIBUTES object;
  InitializeObjectAttributes(&object, &text, OBJ_CASE_INSENSITIVE, folder, nullptr);
  IO_STATUS_BLOCK io = {};
  HANDLE handle = nullptr;
  const NTSTATUS status =
      ::NtCreateFile(&handle, access | SYNCHRONIZE, &object, &io, nullptr, attributes, sharing,
                     disposition, options | kOpenOptions, nullptr, 0);
  if (!NT_SUCCESS(status)) {
    FailWith(status);
    return {};
  }
  return {ScopedKernelHandle(handle), io.Information};
}

// What the system says of the open entry `entry` in its record of the kind `kind`, read off the
// handle's own descriptor where it has one.
template <class Record>
std::optional<Record> Query(HANDLE entry, FILE_INFORMATION_CLASS kind) {
  Record record;
  IO_STATUS_BLOCK io;
  const NTSTATUS status = ::NtQueryInformationFile(entry, &io, &record, sizeof(record), kind);
  if (!NT_SUCCESS(status)) {
    FailWith(status);
    return std::nullopt;
  }
  return record;
}

// How many names the file that `entry` holds has.
std::optional<ULONG> NamesOf(HANDLE entry) {
  const auto record = Query<FILE_STANDARD_INFORMATION>(entry, FileStandardInformation);
  return record ? std::optional(record->NumberOfLinks) : std::nullopt;
}

std::optional<DWORD> AttributesOf(HANDLE entry) {
  FILE_BASIC_INFO info;
  if (!::GetFileInformationByHandleEx(entry, FileBasicInfo, &info, sizeof(info))) {
    return std::nullopt;
  }
  return info.FileAttributes;
}

bool SetAttributes(HANDLE entry, DWORD attributes) {
  // Zero times are left as they are.
  FILE_BASIC_INFO info = {};
  info.FileAttributes = attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
  return ::SetFileInformationByHandle(entry, FileBasicInfo, &info, sizeof(info));
}

// Whether the system knows the extended disposition, which removes the name at once and takes a
// read-only entry without touching its mark; asked on the first removal.
std::atomic<int> g_extended_disposition{-1};

bool MarkForRemoval(HANDLE entry) {
  FILE_DISPOSITION_INFO removal = {TRUE};
  return ::SetFileInformationByHandle(entry, FileDispositionInfo, &removal, sizeof(removal));
}

bool RemoveThrough(ScopedKernelHandle handle, bool with_read_only) {
  if (g_extended_disposition.load(std::memory_order_relaxed) != 0) {
    FILE_DISPOSITION_INFO_EX removal = {FILE_DISPOSITION_FLAG_DELETE |
                                        FILE_DISPOSITION_FLAG_POSIX_SEMANTICS};
    if (with_read_only) removal.Flags |= FILE_DISPOSITION_FLAG_IGNORE_READONLY_ATTRIBUTE;
    if (::SetFileInformationByHandle(handle.Get(), kFileDispositionInfoEx, &removal,
                                     sizeof(removal))) {
      g_extended_disposition.store(1, std::memory_order_relaxed);
      return true;
    }
    const DWORD error = ::GetLastError();
    if (error != ERROR_INVALID_PARAMETER && error != ERROR_NOT_SUPPORTED &&
        error != ERROR_INVALID_FUNCTION && error != ERROR_CALL_NOT_IMPLEMENTED) {
      return false;
    }
    g_extended_disposition.store(0, std::memory_order_relaxed);
  }
  if (MarkForRemoval(handle.Get())) return true;
  if (::GetLastError() != ERROR_ACCESS_DENIED || !with_read_only) return false;

  // The mark goes back on before the handle closes, so that it stays on every other hard link.
  const ScopedLastError keep_error;
  const std::optional<DWORD> attributes = AttributesOf(handle.Get());
  if (!attributes || !(*attributes & FILE_ATTRIBUTE_READONLY)) return false;
  if (!SetAttributes(handle.Get(), *attributes & ~FILE_ATTRIBUTE_READONLY)) return false;
  const bool marked = MarkForRemoval(handle.Get());
  const DWORD error = ::GetLastError();
  SetAttributes(handle.Get(), *attributes);
  ::SetLastError(marked ? ERROR_SUCCESS : error);
  return marked;
}

// Gives the file that `entry` holds the name `name` in `folder` as well, a hard link, or, by
// FileRenameInformation, in its place. Either takes the entry that stands where the system places
// the handle, never what a link leads to.
bool NameAgain(HANDLE entry, HANDLE folder, std::wstring_view name, FILE_INFORMATION_CLASS kind,
               bool replace) {
  if (!IsPlainComponent(name)) return Fail(ERROR_INVALID_NAME);
  // The rename's record has the same fields.
  const size_t name_bytes = name.size() * sizeof(wchar_t);
  const size_t size = std::max(sizeof(FILE_LINK_INFORMATION),
                               offsetof(FILE_LINK_INFORMATION, FileName) + name_bytes);
  const auto block = std::make_unique<std::byte[]>(size);
  auto* record = reinterpret_cast<FILE_LINK_INFORMATION*>(block.get());
  record->ReplaceIfExists = replace;
  record->RootDirectory = folder;
  record->FileNameLength = static_cast<ULONG>(name_bytes);
  std::memcpy(record->FileName, name.data(), name_bytes);
  IO_STATUS_BLOCK io = {};
  const NTSTATUS status =
      ::NtSetInformationFile(entry, &io, record, static_cast<ULONG>(size), kind);
  return NT_SUCCESS(status) || FailWith(status);
}

// A name that no other entry of a folder has.
std::wstring SpareName() {
  const std::string number = CreateGuidString();
  return L"~qx-" + std::wstring(number.begin(), number.end()) + L".tmp";
}

// Takes the entry `name` of `folder` away, whatever file or host's link to a file it is, and never
// what a link leads to: a new file is renamed over it, as a rename takes the place of a link
// without following it, and then goes itself.
void TakeAway(HANDLE folder, std::wstring_view name) {
  const ScopedLastError keep_error;
  Opened own = OpenRelative(folder, SpareName(), DELETE, FILE_CREATE, FILE_NON_DIRECTORY_FILE);
  if (!own.handle) return;
  NameAgain(own.handle.Get(), folder, name, FileRenameInformation, /*replace=*/true);
  RemoveThrough(std::move(own.handle), /*with_read_only=*/false);
}

std::wstring Joined(std::wstring folder, std::wstring_view name) {
  if (!folder.ends_with(L'\\')) folder += L'\\';
  return folder.append(name);
}

FILETIME TimeOf(const LARGE_INTEGER& value) {
  return {static_cast<DWORD>(value.LowPart), static_cast<DWORD>(value.HighPart)};
}

ListedEntry ListedOf(const FILE_ID_BOTH_DIR_INFO& record, std::wstring_view name) {
  ListedEntry entry;
  entry.name = name;
  const size_t short_length =
      std::min<size_t>(static_cast<BYTE>(record.ShortNameLength), sizeof(record.ShortName)) /
      sizeof(wchar_t);
  entry.short_name.assign(record.ShortName, short_length);
  entry.attributes = record.FileAttributes;
  // The field holds the link's tag where the entry is one.
  if (entry.IsLink()) entry.reparse_tag = record.EaSize;
  entry.id = static_cast<uint64_t>(record.FileId.QuadPart);
  entry.size = record.EndOfFile.QuadPart;
  entry.created = TimeOf(record.CreationTime);
  entry.accessed = TimeOf(record.LastAccessTime);
  entry.written = TimeOf(record.LastWriteTime);
  return entry;
}

}  // namespace

std::optional<uint64_t> NumberOf(HANDLE entry) {
  const auto record = Query<FILE_INTERNAL_INFORMATION>(entry, FileInternalInformation);
  return record ? std::optional(static_cast<uint64_t>(record->IndexNumber.QuadPart)) : std::nullopt;
}

WIN32_FIND_DATAW ListedEntry::ToFindData() const {
  WIN32_FIND_DATAW record = {};
  record.dwFileAttributes = attributes;
  record.ftCreationTime = created;
  record.ftLastAccessTime = accessed;
  record.ftLastWriteTime = written;
  record.nFileSizeHigh = static_cast<DWORD>(static_cast<uint64_t>(size) >> 32);
  record.nFileSizeLow = static_cast<DWORD>(size);
  record.dwReserved0 = reparse_tag;
  name.copy(record.cFileName, std::size(record.cFileName) - 1);
  short_name.copy(record.cAlternateFileName, std::size(record.cAlternateFileName) - 1);
  return record;
}

bool HeldEntry::Remove(bool with_read_only) {
  return RemoveThrough(std::move(handle_), with_read_only);
}

namespace {

// A folder opened by its name with `flags`, and its attributes; nothing, with the last error set,
// if it cannot be opened or is no folder.
std::optional<std::pair<ScopedKernelHandle, DWORD>> OpenFolder(const std::wstring& name,
                                                               DWORD access, DWORD flags) {
  ScopedKernelHandle handle = OpenEntry(name, access, kShareAll, OPEN_EXISTING, flags);
  if (!handle) return std::nullopt;
  const std::optional<DWORD> attributes = AttributesOf(handle.Get());
  if (!attributes) return std::nullopt;
  if (!(*attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    Fail(ERROR_DIRECTORY);
    return std::nullopt;
  }
  return std::pair(std::move(handle), *attributes);
}

// The folder that holds the entry that a system name names, and the entry's name there.
std::pair<std::wstring, std::wstring_view> SplitName(const std::wstring& name) {
  const size_t separator = name.rfind(L'\\');
  std::wstring folder = name.substr(0, separator);
  if (folder.ends_with(L':')) folder += L'\\';
  return {std::move(folder), std::wstring_view(name).substr(separator + 1)};
}

}  // namespace

std::optional<NamedEntry> NamedEntry::Open(const std::wstring& judged_name, DWORD access) {
  if (IsRootPath(judged_name) || judged_name.rfind(L'\\') == judged_name.npos) {
    Fail(ERROR_ACCESS_DENIED);
    return std::nullopt;
  }
  const auto [folder_name, own_name] = SplitName(judged_name);
  std::optional<HeldFolder> folder = HeldFolder::OpenFollowing(folder_name);
  if (!folder) {
    // As the system says of a name whose folder is missing or no folder.
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_DIRECTORY) Fail(ERROR_PATH_NOT_FOUND);
    return std::nullopt;
  }
  std::optional<ListedEntry> listed = folder->Find(own_name);
  if (!listed) return std::nullopt;
  std::optional<HeldEntry> entry = folder->Reach(*listed, access);
  if (!entry) return std::nullopt;
  return NamedEntry{*std::move(folder), *std::move(listed), *std::move(entry)};
}

std::optional<HeldFolder> HeldFolder::Open(const std::wstring& judged_name, DWORD extra_access) {
  auto opened = OpenFolder(judged_name, kListAccess | extra_access,
                           FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT);
  if (!opened) return std::nullopt;
  if (opened->second & FILE_ATTRIBUTE_REPARSE_POINT) {
    Fail(kEntryChangedHands);
    return std::nullopt;
  }
  HeldFolder folder(std::move(opened->first), judged_name);
  // A root is no link; anything else must be what its folder lists under its name.
  if (!IsRootPath(judged_name)) {
    const auto [parent_name, own_name] = SplitName(judged_name);
    const std::optional<HeldFolder> parent = OpenFollowing(parent_name);
    const std::optional<ListedEntry> listed = parent ? parent->Find(own_name) : std::nullopt;
    if (!listed || listed->IsLink() ||
        !parent->IsListed(folder.handle_, *listed, (extra_access & DELETE) != 0)) {
      Fail(kEntryChangedHands);
      return std::nullopt;
    }
  }
  return folder;
}

std::optional<HeldFolder> HeldFolder::OpenFollowing(const std::wstring& name) {
  auto opened = OpenFolder(name, kListAccess, FILE_FLAG_BACKUP_SEMANTICS);
  if (!opened) return std::nullopt;
  return HeldFolder(std::move(opened->first), name);
}

std::optional<std::vector<ListedEntry>> HeldFolder::List() const {
  const auto block = std::make_unique_for_overwrite<std::byte[]>(kListingBlockSize);
  std::vector<ListedEntry> entries;
  for (BOOLEAN restart = TRUE;; restart = FALSE) {
    IO_STATUS_BLOCK io = {};
    const NTSTATUS status =
        ::NtQueryDirectoryFile(handle_.Get(), nullptr, nullptr, nullptr, &io, block.get(),
                               kListingBlockSize, FileIdBothDirectoryInformation,
                               /*ReturnSingleEntry=*/FALSE, nullptr, restart);
    if (status == kStatusNoMoreFiles) return entries;
    if (!NT_SUCCESS(status)) {
      FailWith(status);
      return std::nullopt;
    }
    // Each record is taken only where it lies whole within what the system wrote.
    const size_t filled = std::min<size_t>(io.Information, kListingBlockSize);
    constexpr size_t kHeader = offsetof(FILE_ID_BOTH_DIR_INFO, FileName);
    for (size_t offset = 0; offset + kHeader <= filled;) {
      const auto* record = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(block.get() + offset);
      if (kHeader + record->FileNameLength > filled - offset) break;
      const std::wstring_view name(record->FileName, record->FileNameLength / sizeof(wchar_t));
      if (!IsDotName(name)) entries.push_back(ListedOf(*record, name));
      if (record->NextEntryOffset == 0) break;
      offset += record->NextEntryOffset;
    }
  }
}

std::optional<HeldEntry> HeldFolder::Reach(const ListedEntry& listed, DWORD access) const {
  Opened opened = OpenRelative(handle_.Get(), listed.name, access | FILE_READ_ATTRIBUTES, FILE_OPEN,
                               FILE_OPEN_REPARSE_POINT);
  const bool by_place = !listed.IsFolder() || (access & DELETE) != 0;
  if (!opened.handle || !IsListed(opened.handle, listed, by_place)) return std::nullopt;
  return HeldEntry(std::move(opened.handle));
}

bool HeldFolder::RemoveListed(const ListedEntry& listed, bool with_read_only) const {
  const DWORD access = DELETE | (with_read_only ? FILE_WRITE_ATTRIBUTES : 0);
  if (listed.IsFolder() || listed.IsLink()) {
    std::optional<HeldEntry> entry = Reach(listed, access);
    return entry && entry->Remove(with_read_only);
  }
  // Whatever file or link to a file has the name now goes, never a folder and never what a link
  // leads to, so its number need not be asked; only where the system places what it opened, since
  // Wine opens a host's link to a file as that file.
  Opened opened = OpenRelative(handle_.Get(), listed.name, access | FILE_READ_ATTRIBUTES, FILE_OPEN,
                               FILE_NON_DIRECTORY_FILE | FILE_OPEN_REPARSE_POINT);
  if (!opened.handle) return false;
  if (!IsUnderItsName(opened.handle, listed.name)) return Fail(kEntryChangedHands);
  return RemoveThrough(std::move(opened.handle), with_read_only);
}

bool HeldFolder::IsListed(const ScopedKernelHandle& entry, const ListedEntry& listed,
                          bool by_place) const {
  const std::optional<DWORD> attributes = AttributesOf(entry.Get());
  if (!attributes) return false;
  constexpr DWORD kKind = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
  bool same = (*attributes & kKind) == (listed.attributes & kKind);
  if (same && listed.id != 0) {
    const std::optional<uint64_t> number = NumberOf(entry.Get());
    if (!number) return false;
    same = *number == listed.id;
  }
  // Wine lists and opens a host's link to a file as the file it leads to, number and all, and
  // removes a handle's entry by the name that it places it under: only that place tells. A folder
  // link lists as one, and a walk that only reads need not ask of folders, whose place Wine also
  // reads through a parent swapped meanwhile. On a file system that numbers nothing the place is
  // all there is.
  if (same && (by_place || listed.id == 0)) same = IsUnderItsName(entry, listed.name);
  if (!same) Fail(kEntryChangedHands);
  return same;
}

std::optional<ListedEntry> HeldFolder::Find(std::wstring_view name) const {
  // Room for one record with the longest name a volume allows.
  constexpr size_t kRecordSize = offsetof(FILE_ID_BOTH_DIR_INFO, FileName) + 256 * sizeof(wchar_t);
  alignas(FILE_ID_BOTH_DIR_INFO) std::byte record[kRecordSize];
  UNICODE_STRING mask;
  mask.Buffer = const_cast<wchar_t*>(name.data());
  mask.Length = mask.MaximumLength = static_cast<USHORT>(name.size() * sizeof(wchar_t));
  // A search keeps the first name it is given for the life of its handle, so it gets one of its
  // own: this folder itself, opened again relative to its handle, with no name to go astray.
  UNICODE_STRING none = {};
  OBJECT_ATTRIBUTES object;
  InitializeObjectAttributes(&object, &none, OBJ_CASE_INSENSITIVE, handle_.Get(), nullptr);
  IO_STATUS_BLOCK io = {};
  HANDLE opened = nullptr;
  NTSTATUS status =
      ::NtCreateFile(&opened, FILE_LIST_DIRECTORY | SYNCHRONIZE, &object, &io, nullptr, 0,
                     kShareAll, FILE_OPEN, FILE_DIRECTORY_FILE | kOpenOptions, nullptr, 0);
  if (!NT_SUCCESS(status)) {
    FailWith(status);
    return std::nullopt;
  }
  const ScopedKernelHandle search(opened);
  status = ::NtQueryDirectoryFile(search.Get(), nullptr, nullptr, nullptr, &io, record, kRecordSize,
                                  FileIdBothDirectoryInformation, /*ReturnSingleEntry=*/TRUE, &mask,
                                  /*RestartScan=*/TRUE);
  if (!NT_SUCCESS(status)) {
    constexpr NTSTATUS kStatusNoSuchFile = static_cast<NTSTATUS>(0xC000000F);
    Fail(status == kStatusNoSuchFile || status == kStatusNoMoreFiles ? ERROR_FILE_NOT_FOUND
                                                                     : kEntryChangedHands);
    return std::nullopt;
  }
  const auto& found = *reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(record);
  const size_t name_bytes = std::min<size_t>(
      found.FileNameLength, kRecordSize - offsetof(FILE_ID_BOTH_DIR_INFO, FileName));
  const std::wstring_view found_name(found.FileName, name_bytes / sizeof(wchar_t));
  ListedEntry entry = ListedOf(found, found_name);
  const std::wstring asked(name);
  if (!FilePath::CompareEqualIgnoreCase(entry.name, asked) &&
      !FilePath::CompareEqualIgnoreCase(entry.short_name, asked)) {
    Fail(kEntryChangedHands);
    return std::nullopt;
  }
  return entry;
}

std::optional<HeldEntry> HeldFolder::ReachFollowing(const ListedEntry& listed, DWORD access) const {
  if (!listed.IsLink()) return Reach(listed, access);
  Opened opened = OpenRelative(handle_.Get(), listed.name, access | FILE_READ_ATTRIBUTES, FILE_OPEN,
                               /*options=*/0);
  if (!opened.handle) return std::nullopt;
  return HeldEntry(std::move(opened.handle));
}

std::optional<HeldFolder> HeldFolder::Enter(const ListedEntry& listed, DWORD extra_access) const {
  if (!listed.IsFolder() || listed.IsLink()) {
    Fail(listed.IsFolder() ? kEntryChangedHands : ERROR_DIRECTORY);
    return std::nullopt;
  }
  std::optional<HeldEntry> entry = Reach(listed, kListAccess | extra_access);
  if (!entry) return std::nullopt;
  return HeldFolder(std::move(*entry).TakeHandle(), Joined(name_, listed.name));
}

std::optional<HeldFolder> HeldFolder::Follow(const ListedEntry& listed) const {
  if (!listed.IsLink()) return Enter(listed);
  if (!listed.IsFolder()) {
    Fail(ERROR_DIRECTORY);
    return std::nullopt;
  }
  // Opened as the system resolves any name: the link is followed to wherever it leads now.
  Opened opened =
      OpenRelative(handle_.Get(), listed.name, kListAccess, FILE_OPEN, FILE_DIRECTORY_FILE);
  if (!opened.handle) return std::nullopt;
  return HeldFolder(std::move(opened.handle), Joined(name_, listed.name));
}

std::optional<HeldFolder> HeldFolder::MakeFolder(std::wstring_view name, DWORD extra_access,
                                                 bool* made) const {
  Opened opened = OpenRelative(handle_.Get(), name,
                               kListAccess | FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | extra_access,
                               FILE_OPEN_IF, FILE_DIRECTORY_FILE | FILE_OPEN_REPARSE_POINT);
  if (!opened.handle) {
    if (::GetLastError() == ERROR_DIRECTORY) ::SetLastError(ERROR_ALREADY_EXISTS);
    return std::nullopt;
  }
  if (made) *made = opened.disposition == FILE_CREATED;
  // A folder that stood there is taken only as this folder lists it: a plain folder, under its
  // number. Its final name would not do, since the system may read that after a swap.
  if (opened.disposition != FILE_CREATED) {
    const std::optional<ListedEntry> listed = Find(name);
    if (!listed || listed->IsLink() || !IsListed(opened.handle, *listed, /*by_place=*/false)) {
      Fail(kEntryChangedHands);
      return std::nullopt;
    }
  }
  return HeldFolder(std::move(opened.handle), Joined(name_, name));
}

ScopedKernelHandle HeldFolder::MakeFile(std::wstring_view name, DWORD access, bool replace,
                                        DWORD attributes, DWORD sharing, FilePin* pin) const {
  constexpr ULONG kFileOptions = FILE_NON_DIRECTORY_FILE | FILE_OPEN_REPARSE_POINT;
  Opened created = OpenRelative(handle_.Get(), name, access | FILE_READ_ATTRIBUTES, FILE_CREATE,
                                kFileOptions, attributes, sharing);
  if (created.handle || !replace || ::GetLastError() != ERROR_ALREADY_EXISTS) {
    return std::move(created.handle);
  }
  // What stands there is emptied only once it is known to be a plain file under this name.
  Opened existing = OpenRelative(
      handle_.Get(), name, access | FILE_READ_ATTRIBUTES | FILE_WRITE_DATA | FILE_WRITE_ATTRIBUTES,
      FILE_OPEN, kFileOptions, /*attributes=*/0, sharing);
  if (!existing.handle) return {};
  const std::optional<ListedEntry> listed = Find(name);
  if (!listed || listed->IsLink() || !IsListed(existing.handle, *listed, /*by_place=*/true)) {
    Fail(kEntryChangedHands);
    return {};
  }
  if (pin && !pin->Holds(existing.handle)) return {};
  FILE_END_OF_FILE_INFO end = {};
  if (!::SetFileInformationByHandle(existing.handle.Get(), FileEndOfFileInfo, &end, sizeof(end)) ||
      !SetAttributes(existing.handle.Get(), attributes)) {
    return {};
  }
  return std::move(existing.handle);
}

bool HeldFolder::Remove(bool with_read_only) && {
  return RemoveThrough(std::move(handle_), with_read_only);
}

const std::wstring& HeldFolder::PlacedName() const {
  if (placed_name_.empty()) placed_name_ = ObjectNameOf(handle_);
  return placed_name_;
}

bool HeldFolder::IsUnderItsName(const ScopedKernelHandle& entry, std::wstring_view name) const {
  if (IsNamedIn(ObjectNameOf(entry), PlacedName(), name)) return true;
  // Under Wine a place is read off the drives' links, which other processes may change meanwhile:
  // it is asked once more before the entry is refused.
  placed_name_ = ObjectNameOf(handle_);
  return IsNamedIn(ObjectNameOf(entry), placed_name_, name);
}

FilePin::FilePin(const HeldFolder& folder) : pinning_(OpensLinksToFilesAsFiles()) {
  HANDLE copy = nullptr;
  const HANDLE process = ::GetCurrentProcess();
  pinning_ = pinning_ && ::DuplicateHandle(process, folder.handle().Get(), process, &copy, 0, FALSE,
                                           DUPLICATE_SAME_ACCESS);
  folder_ = ScopedKernelHandle(copy);
}

FilePin::~FilePin() {
  for (const std::wstring& name : names_) TakeAway(folder_.Get(), name);
}

bool FilePin::Holds(const ScopedKernelHandle& file) {
  if (!pinning_) return true;
  // Asked of the handle's own descriptor, which needs no request to Wine's server.
  const std::optional<uint64_t> number = NumberOf(file.Get());
  const std::optional<ULONG> names = NamesOf(file.Get());
  if (!number || !names) return false;
  // A spare name that leads to this very file already would give it no new name.
  if (names_.empty() || *number == pinned_) names_.push_back(SpareName());
  pinned_ = 0;
  const auto link = [&](bool replace) {
    return NameAgain(file.Get(), folder_.Get(), names_.back(), FileLinkInformation, replace);
  };
  if (!link(/*replace=*/true)) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_NOT_SAME_DEVICE || error == ERROR_NOT_SUPPORTED ||
        error == ERROR_INVALID_FUNCTION) {
      pinning_ = false;
      return true;
    }
    // Wine replaces no file that is open, and the last one pinned may be open elsewhere. A file of
    // another owner may not take a link at all: then the place has to do.
    names_.push_back(SpareName());
    if (!link(/*replace=*/false)) return true;
  }
  const std::optional<ULONG> now = NamesOf(file.Get());
  if (!now) return false;
  if (*now != *names + 1) return Fail(kEntryChangedHands);
  pinned_ = *number;
  return true;
}

bool WalkTree(const HeldFolder& top, const TreeVisitor& visitor, DWORD folder_access) {
  using Step = TreeVisitor::Step;
  struct Frame {
    std::optional<HeldFolder> held;  // Empty for the top, which the caller holds.
    std::vector<ListedEntry> entries;
    size_t next = 0;
    std::wstring relative;
  };
  std::optional<std::vector<ListedEntry>> listed = top.List();
  if (!listed) return false;
  std::vector<Frame> stack;
  stack.push_back({std::nullopt, std::move(*listed), 0, {}});
  bool complete = true;

  while (!stack.empty()) {
    Frame& frame = stack.back();
    const HeldFolder& folder = frame.held ? *frame.held : top;
    if (frame.next == frame.entries.size()) {
      if (stack.size() == 1) break;
      HeldFolder done = std::move(*frame.held);
      const std::wstring relative = std::move(frame.relative);
      stack.pop_back();
      const Frame& parent = stack.back();
      const WalkedEntry step{parent.held ? *parent.held : top, parent.entries[parent.next - 1],
                             relative};
      if (visitor.leave && !visitor.leave(step, std::move(done))) return false;
      continue;
    }
    const ListedEntry& entry = frame.entries[frame.next++];
    std::wstring relative =
        frame.relative.empty() ? entry.name : Joined(frame.relative, entry.name);
    const WalkedEntry step{folder, entry, relative};
    const Step next = visitor.visit(step);
    if (next == Step::kStop) return false;
    if (next == Step::kPass) continue;

    std::optional<HeldFolder> entered = next == Step::kFollow && entry.IsLink()
                                            ? folder.Follow(entry)
                                            : folder.Enter(entry, folder_access);
    if (!entered) {
      complete = false;
      continue;
    }
    if (visitor.enter && !visitor.enter(step, *entered)) continue;
    std::optional<std::vector<ListedEntry>> inside = entered->List();
    if (!inside) {
      complete = false;
      continue;
    }
    stack.push_back({std::move(entered), std::move(*inside), 0, std::move(relative)});
  }
  return complete;
}

}  // namespace qx::detail
