#include "files/entries.h"

#include "files/path_text.h"
#include "files/system_text.h"
#include "qxutil/base/scoped_last_error.h"
#include "qxutil/files/file_path.h"

namespace qx::detail {
namespace {

// Whether something is at `path` whose attributes among `mask` are exactly `wanted`.
bool HasAttributes(const std::wstring& path, DWORD mask, DWORD wanted) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & mask) == wanted;
}

ScopedKernelHandle OpenToExamine(const std::wstring& path) {
  return OpenEntry(path, FILE_READ_ATTRIBUTES, kShareAll, OPEN_EXISTING,
                   FILE_FLAG_BACKUP_SEMANTICS);
}

// The full path with its links resolved, if the entry exists and the system can tell.
std::wstring ResolvedPath(const std::wstring& path) {
  constexpr std::wstring_view kNetworkPrefix = LR"(\\?\UNC\)";
  constexpr std::wstring_view kDrivePrefix = LR"(\\?\)";

  if (const ScopedKernelHandle entry = OpenToExamine(path)) {
    const std::wstring name = ReadSystemText<wchar_t>([&](wchar_t* buffer, DWORD capacity) {
      return ::GetFinalPathNameByHandleW(entry.Get(), buffer, capacity, VOLUME_NAME_DOS);
    });
    if (name.starts_with(kNetworkPrefix)) return L"\\\\" + name.substr(kNetworkPrefix.size());
    if (name.starts_with(kDrivePrefix)) return name.substr(kDrivePrefix.size());
  }
  return FullPath(path);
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

bool Exists(const std::wstring& path) { return HasAttributes(path, 0, 0); }

bool IsFile(const std::wstring& path) { return HasAttributes(path, FILE_ATTRIBUTE_DIRECTORY, 0); }

bool IsFolder(const std::wstring& path) {
  return HasAttributes(path, FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFolderLink(const std::wstring& path) {
  constexpr DWORD kFolderLink = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
  return HasAttributes(FullPath(path), kFolderLink, kFolderLink);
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

bool IsBelowRoot(const std::wstring& path) {
  const std::wstring full = FullPath(path);
  return !IsBareDrive(path) && !full.empty() && !IsRootPath(full);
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
  for (FilePath level(ResolvedPath(path)); level.IsAbsolute();) {
    if (IsSameEntry(level.value(), entry)) return true;
    const FilePath parent = level.DirName();
    if (parent == level) break;
    level = FilePath(ResolvedPath(parent.value()));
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

bool RemoveFolder(const std::wstring& path) {
  if (!IsFolderLink(path)) return ::RemoveDirectoryW(path.c_str());

  const ScopedKernelHandle link =
      OpenEntry(FullPath(path), DELETE | FILE_READ_ATTRIBUTES, kShareAll, OPEN_EXISTING,
                FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT);
  BY_HANDLE_FILE_INFORMATION opened;
  if (!link || !::GetFileInformationByHandle(link.Get(), &opened)) return false;
  // Wine cannot open a host's link itself, and would delete an empty target in its place.
  if (!(opened.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    ::SetLastError(ERROR_NOT_SUPPORTED);
    return false;
  }
  FILE_DISPOSITION_INFO removal = {TRUE};
  return ::SetFileInformationByHandle(link.Get(), FileDispositionInfo, &removal, sizeof(removal));
}

bool MakeFileIfMissing(const std::wstring& path) {
  if (OpenEntry(path, GENERIC_WRITE, kShareAll, CREATE_NEW)) return true;
  const ScopedLastError keep_error;
  return IsFile(path);
}

}  // namespace qx::detail
