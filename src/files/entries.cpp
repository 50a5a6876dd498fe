#include "files/entries.h"

#include <winternl.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "files/path_text.h"
#include "files/system_text.h"
#include "qxutil/base/scoped_last_error.h"
#include "qxutil/files/file_path.h"
#include "strings/split.h"

namespace qx::detail {
namespace {

// Whether something is at `path` whose attributes among `mask` are exactly `wanted`.
bool HasAttributes(const std::wstring& path, DWORD mask, DWORD wanted) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & mask) == wanted;
}

constexpr std::wstring_view kVerbatimPrefix = LR"(\\?\)";
constexpr std::wstring_view kObjectPrefix = LR"(\??\)";
constexpr std::wstring_view kDevicePrefix = LR"(\\.\)";
constexpr std::wstring_view kServerPrefix = LR"(\\)";
constexpr std::wstring_view kVerbatimServerPrefix = LR"(\\?\UNC\)";

bool RefuseName(DWORD error) {
  ::SetLastError(error);
  return false;
}

// A name taken as it stands reaches the file system with its "." and ".." and empty components,
// which some systems refuse and others resolve.
bool HasOnlyPlainComponents(std::wstring_view rest) {
  if (rest.ends_with(L":\\")) rest.remove_suffix(1);
  bool plain = rest.find(L'/') == rest.npos;
  ForEachPiece<wchar_t>(rest, L"\\", [&](std::wstring_view part) {
    if (part.empty() || IsDotName(part)) plain = false;
  });
  return plain;
}

// True for "\\?\C:..", "\\?\UNC\.." and "\\?\Volume{..}..": names on a file system, not devices.
bool IsOnFileSystem(std::wstring_view name) {
  const std::wstring_view rest = name.substr(kVerbatimPrefix.size());
  return (StartsWithDrive(rest) && (rest.size() == kDriveLength || rest[kDriveLength] == L'\\')) ||
         (rest.size() > 4 && EqualsIgnoringAsciiCase(rest.substr(0, 4), L"UNC\\")) ||
         (rest.size() > 7 && EqualsIgnoringAsciiCase(rest.substr(0, 7), L"Volume{"));
}

// The system name with its links resolved, if the entry exists and the system can tell.
std::wstring ResolvedPath(const std::wstring& name) {
  if (const ScopedKernelHandle entry = OpenToExamine(name)) {
    if (std::wstring final_name = FinalNameOf(entry); final_name.starts_with(kVerbatimPrefix)) {
      return final_name;
    }
  }
  return name;
}

// The folder that holds the entry `name`, or "" for a root.
std::wstring ParentName(const std::wstring& name) {
  if (IsRootPath(name)) return {};
  const size_t separator = name.rfind(L'\\');
  if (separator == name.npos) return {};
  std::wstring parent = name.substr(0, separator);
  if (parent.ends_with(L':')) parent += L'\\';  // The drive's root, not the volume.
  return parent;
}

// The root of the drive, volume or share on which the system name `name` lies.
std::wstring RootOf(std::wstring name) {
  for (std::wstring parent; !(parent = ParentName(name)).empty();) name = std::move(parent);
  return name;
}

// The roots that a removal must never empty, besides those that the system names as such: every
// drive letter's, and that of the share or drive on which `name` lies. Each letter is tried, since
// Wine lists only the drives that it knew when it started.
std::vector<std::wstring> RootNames(const std::wstring& name) {
  std::vector<std::wstring> roots;
  for (wchar_t letter = L'A'; letter <= L'Z'; ++letter) roots.push_back({letter, L':', L'\\'});
  roots.push_back(RootOf(name));
  return roots;
}

// How large the file system that holds an open entry says it is, in bytes. Under Wine this is read
// off the entry's descriptor, while its volume's serial number and device name are read off the
// name recorded for the handle, which a link swapped while it was opened can make another's.
std::optional<int64_t> VolumeSizeOf(const ScopedKernelHandle& entry) {
  FILE_FS_SIZE_INFORMATION size;
  IO_STATUS_BLOCK io;
  if (!NT_SUCCESS(::NtQueryVolumeInformationFile(entry.Get(), &io, &size, sizeof(size),
                                                 FileFsSizeInformation))) {
    return std::nullopt;
  }
  return size.TotalAllocationUnits.QuadPart * size.SectorsPerAllocationUnit * size.BytesPerSector;
}

bool ReadIdentity(const ScopedKernelHandle& entry, BY_HANDLE_FILE_INFORMATION& info) {
  // Some network file systems give every entry the index 0.
  return ::GetFileInformationByHandle(entry.Get(), &info) &&
         (info.nFileIndexHigh != 0 || info.nFileIndexLow != 0);
}

}  // namespace

ScopedKernelHandle OpenEntry(const std::wstring& path, DWORD access, DWORD sharing,
                             DWORD disposition, DWORD flags) {
  return ScopedKernelHandle(
      ::CreateFileW(path.c_str(), access, sharing, nullptr, disposition, flags, nullptr));
}

ScopedKernelHandle OpenToExamine(const std::wstring& path) {
  return OpenEntry(path, FILE_READ_ATTRIBUTES, kShareAll, OPEN_EXISTING,
                   FILE_FLAG_BACKUP_SEMANTICS);
}

std::wstring FinalNameOf(const ScopedKernelHandle& entry, DWORD volume_name) {
  return ReadSystemText<wchar_t>([&](wchar_t* buffer, DWORD capacity) {
    return ::GetFinalPathNameByHandleW(entry.Get(), buffer, capacity, volume_name);
  });
}

std::wstring ObjectNameOf(const ScopedKernelHandle& entry) {
  // Room for most names at once; a longer one says how much it needs.
  constexpr ULONG kFirstSize = 1024;
  constexpr ULONG kLargestSize = 0x10000 + sizeof(UNICODE_STRING);
  for (ULONG size = kFirstSize;;) {
    const auto block = std::make_unique_for_overwrite<ULONG_PTR[]>(size / sizeof(ULONG_PTR) + 1);
    ULONG needed = 0;
    const NTSTATUS status =
        ::NtQueryObject(entry.Get(), ObjectNameInformation, block.get(), size, &needed);
    if (NT_SUCCESS(status)) {
      const auto& name = *reinterpret_cast<const UNICODE_STRING*>(block.get());
      return name.Buffer ? std::wstring(name.Buffer, name.Length / sizeof(wchar_t)) : L"";
    }
    if (needed <= size || needed > kLargestSize) {
      ::SetLastError(::RtlNtStatusToDosError(status));
      return {};
    }
    size = needed;
  }
}

bool IsNamedIn(std::wstring_view entry_name, std::wstring_view folder_name,
               std::wstring_view name) {
  if (folder_name.empty() || name.empty()) return false;
  const size_t separator = folder_name.ends_with(L'\\') ? 0 : 1;
  if (entry_name.size() != folder_name.size() + separator + name.size()) return false;
  const std::wstring_view entry_folder = entry_name.substr(0, folder_name.size());
  return FilePath::CompareEqualIgnoreCase(std::wstring(entry_folder), std::wstring(folder_name)) &&
         (separator == 0 || entry_name[folder_name.size()] == L'\\') &&
         entry_name.substr(folder_name.size() + separator) == name;
}

bool OpensLinksToFilesAsFiles() {
  // Wine's own ntdll says that it is Wine.
  static const bool opens_them =
      ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
  return opens_them;
}

bool Exists(const std::wstring& path) { return HasAttributes(path, 0, 0); }

bool IsFile(const std::wstring& path) { return HasAttributes(path, FILE_ATTRIBUTE_DIRECTORY, 0); }

bool IsFolder(const std::wstring& path) {
  return HasAttributes(path, FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFolderLink(const std::wstring& path) {
  constexpr DWORD kFolderLink = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
  return HasAttributes(path, kFolderLink, kFolderLink);
}

bool IsMissing(const std::wstring& path) {
  if (Exists(path)) return false;
  const DWORD error = ::GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

std::wstring FullPath(const std::wstring& path) {
  if (path.empty() || path.find(L'\0') != path.npos) {
    ::SetLastError(ERROR_INVALID_NAME);
    return {};
  }
  std::wstring full = ReadSystemText<wchar_t>([&](wchar_t* buffer, DWORD capacity) {
    return ::GetFullPathNameW(path.c_str(), capacity, buffer, nullptr);
  });
  // "C:" would be that drive's current folder.
  while (full.ends_with(L'\\') && !full.ends_with(L":\\")) full.pop_back();
  return full;
}

std::wstring SystemName(const std::wstring& path) {
  std::wstring name;
  if (path.starts_with(kVerbatimPrefix) || path.starts_with(kObjectPrefix)) {
    name = std::wstring(kVerbatimPrefix) + path.substr(kVerbatimPrefix.size());
  } else if (const std::wstring full = FullPath(path); full.empty()) {
    return {};
  } else if (full.starts_with(kVerbatimPrefix) || full.starts_with(kDevicePrefix)) {
    name = std::wstring(kVerbatimPrefix) + full.substr(kVerbatimPrefix.size());
  } else if (full.starts_with(kServerPrefix)) {
    name = std::wstring(kVerbatimServerPrefix) + full.substr(kServerPrefix.size());
  } else {
    name = std::wstring(kVerbatimPrefix) + full;
  }
  while (name.ends_with(L'\\') && !name.ends_with(L":\\")) name.pop_back();
  if (name.size() <= kVerbatimPrefix.size() ||
      !HasOnlyPlainComponents(std::wstring_view(name).substr(kVerbatimPrefix.size()))) {
    RefuseName(ERROR_INVALID_NAME);
    return {};
  }
  return name;
}

std::wstring RemovableName(const std::wstring& path) {
  if (IsBareDrive(path)) {
    RefuseName(ERROR_ACCESS_DENIED);
    return {};
  }
  std::wstring name = SystemName(path);
  if (name.empty()) return name;
  if (!IsBelowRoot(name)) {
    RefuseName(ERROR_ACCESS_DENIED);
    return {};
  }
  return name;
}

std::wstring NameToEmpty(const std::wstring& path) {
  // Both the link and its target are judged.
  std::wstring name = RemovableName(path);
  if (name.empty()) return name;
  if (IsFolderLink(name)) {
    // Its own drive's root is asked too: the system may not know yet where a new drive leads.
    const ScopedKernelHandle target = OpenToExamine(name);
    name = target && !IsSameEntry(name, RootOf(name)) ? FinalNameOf(target) : std::wstring();
  }
  if (name.empty() || !IsBelowRoot(name)) {
    RefuseName(ERROR_ACCESS_DENIED);
    return {};
  }
  return name;
}

std::wstring ShellName(const std::wstring& system_name) {
  std::wstring plain;
  const std::wstring_view prefix =
      std::wstring_view(system_name).substr(0, kVerbatimServerPrefix.size());
  if (EqualsIgnoringAsciiCase(prefix, kVerbatimServerPrefix)) {
    plain = std::wstring(kServerPrefix) + system_name.substr(kVerbatimServerPrefix.size());
  } else if (system_name.starts_with(kVerbatimPrefix) &&
             StartsWithDrive(system_name.substr(kVerbatimPrefix.size()))) {
    plain = system_name.substr(kVerbatimPrefix.size());
  }
  const bool reads_back = !plain.empty() && plain.size() < MAX_PATH &&
                          plain.find_first_of(L"*?") == plain.npos &&
                          FilePath::CompareEqualIgnoreCase(FullPath(plain), plain);
  if (!reads_back) {
    RefuseName(plain.size() >= MAX_PATH ? ERROR_FILENAME_EXCED_RANGE : ERROR_INVALID_NAME);
    return {};
  }
  return plain;
}

std::wstring ChildName(const std::wstring& system_name, std::wstring_view entry) {
  std::wstring child = system_name;
  if (!child.ends_with(L'\\')) child += L'\\';
  return child.append(entry);
}

bool IsNamedBelowRoot(std::wstring_view name) {
  return name.starts_with(kVerbatimPrefix) && IsOnFileSystem(name) && !IsRootPath(name);
}

bool IsBelowRoot(const std::wstring& name) {
  if (!IsNamedBelowRoot(name)) return false;
  // A link goes without what it leads to, which may well be a root.
  if (IsFolderLink(name)) return true;
  // Whatever led to it, the entry is asked whether it is a root: by where the system says it
  // is, and by whether it is the very root of its own name's drive or of that place's.
  const ScopedKernelHandle entry = OpenToExamine(name);
  if (!entry) return true;
  const std::wstring on_volume = FinalNameOf(entry, VOLUME_NAME_NONE);
  const std::wstring final_name = FinalNameOf(entry);
  const bool is_root = on_volume == L"\\" || IsSameEntry(name, RootOf(name)) ||
                       (final_name.starts_with(kVerbatimPrefix) &&
                        (IsRootPath(final_name) || IsSameEntry(name, RootOf(final_name))));
  return !is_root;
}

bool IsRootFolder(const ScopedKernelHandle& folder, const std::wstring& judged_name) {
  BY_HANDLE_FILE_INFORMATION held;
  if (!::GetFileInformationByHandle(folder.Get(), &held)) return true;
  // A volume's root, also where a mount point or a drive letter led to it.
  if (FinalNameOf(folder, VOLUME_NAME_NONE) == L"\\") return true;
  const uint64_t held_index = uint64_t{held.nFileIndexHigh} << 32 | held.nFileIndexLow;
  // Its file system's size and its device's name, asked only where a root's number is the same.
  std::optional<int64_t> held_size;
  std::wstring held_place;
  // A drive with no disk in it is asked nothing.
  const UINT error_mode = ::SetErrorMode(SEM_FAILCRITICALERRORS);
  const bool is_root = std::ranges::any_of(RootNames(judged_name), [&](const std::wstring& root) {
    const ScopedKernelHandle entry = OpenToExamine(root);
    BY_HANDLE_FILE_INFORMATION info;
    if (!entry || !::GetFileInformationByHandle(entry.Get(), &info) ||
        (uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow) != held_index) {
      return false;
    }
    if (info.dwVolumeSerialNumber == held.dwVolumeSerialNumber) return true;
    // Wine may give one volume a serial number for each drive letter that leads to it, none to a
    // drive mapped after it started, and the held folder the serial of the name recorded for it:
    // the same number on a file system of the same size is taken for the same folder.
    if (!held_size) held_size = VolumeSizeOf(folder);
    const std::optional<int64_t> root_size = VolumeSizeOf(entry);
    if (held_size && root_size) return *held_size == *root_size;
    if (held_place.empty()) held_place = FinalNameOf(folder, VOLUME_NAME_NT);
    return !held_place.empty() &&
           FilePath::CompareEqualIgnoreCase(FinalNameOf(entry, VOLUME_NAME_NT), held_place);
  });
  ::SetErrorMode(error_mode);
  return is_root;
}

bool IsSameEntry(const std::wstring& a, const std::wstring& b) {
  // Both stay open, since a file system may reuse the index of a closed entry.
  const ScopedKernelHandle first = OpenToExamine(a);
  const ScopedKernelHandle second = OpenToExamine(b);
  BY_HANDLE_FILE_INFORMATION x, y;
  if (!first || !second || !ReadIdentity(first, x) || !ReadIdentity(second, y)) {
    return Exists(a) && FilePath::CompareEqualIgnoreCase(ResolvedPath(a), ResolvedPath(b));
  }
  return x.dwVolumeSerialNumber == y.dwVolumeSerialNumber && x.nFileIndexHigh == y.nFileIndexHigh &&
         x.nFileIndexLow == y.nFileIndexLow;
}

bool IsSameOrInside(const std::wstring& path, const std::wstring& entry) {
  // The levels that do not exist yet are passed over, up to one that does.
  for (std::wstring level = ResolvedPath(path); !level.empty();
       level = ResolvedPath(ParentName(level))) {
    if (IsSameEntry(level, entry)) return true;
    if (ParentName(level).empty()) break;
  }
  return false;
}

bool MakeFolder(const std::wstring& path) {
  if (::CreateDirectoryW(path.c_str(), nullptr)) return true;
  const ScopedLastError keep_error;
  return IsFolder(path);
}

bool MakeFolderChain(std::wstring_view path) {
  // From the inside out, so that roots and parents which we may not examine are never touched.
  if (IsFolder(std::wstring(path))) return true;
  const size_t name_end = path.find_last_not_of(L'\\');
  if (name_end == path.npos) return false;
  const size_t separator = path.rfind(L'\\', name_end);
  if (separator != path.npos && !MakeFolderChain(path.substr(0, separator + 1))) return false;
  return MakeFolder(std::wstring(path));
}

ScopedKernelHandle OpenFolderLinkItself(const std::wstring& path, DWORD access) {
  ScopedKernelHandle link = OpenEntry(path, access | FILE_READ_ATTRIBUTES, kShareAll, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT);
  BY_HANDLE_FILE_INFORMATION opened;
  if (!link || !::GetFileInformationByHandle(link.Get(), &opened)) return {};
  // Wine cannot open a host's link itself, and would act on its target in its place.
  if (!(opened.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    ::SetLastError(ERROR_NOT_SUPPORTED);
    return {};
  }
  return link;
}

bool MakeFileIfMissing(const std::wstring& path) {
  if (OpenEntry(path, GENERIC_WRITE, kShareAll, CREATE_NEW)) return true;
  const ScopedLastError keep_error;
  return IsFile(path);
}

}  // namespace qx::detail
