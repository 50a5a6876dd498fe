#include <cstdlib>
#include <iterator>
#include <string_view>

#include "files/entries.h"
#include "files/path_text.h"
#include "files/system_folders.h"
#include "qxutil/files/file_util.h"
#include "qxutil/strings/match.h"

// After <windows.h>, which it needs.
#include <psapi.h>

namespace qx::file_util {
namespace {

// A device's name is longer than the drive that it stands for.
constexpr DWORD kDevicePathCapacity = MAX_PATH + 10;

// The kernel's folder of drive letters, which some systems leave unresolved in a file's name.
constexpr std::wstring_view kDriveLinksFolder = LR"(\??\)";

}  // namespace

bool IsDot(const FilePath& path) { return path.BaseName().value() == FilePath::kCurrentDirectory; }

bool IsDotDot(const FilePath& path) {
  return path.BaseName().value() == FilePath::kParentDirectory;
}

bool EndsWithSeparator(const FilePath& path) {
  return !path.empty() && FilePath::IsSeparator(path.value().back());
}

bool EnsureEndsWithSeparator(FilePath* path) {
  if (!DirectoryExists(*path)) return false;
  *path = FilePath(FilePath::Join(path->value(), {}));
  return true;
}

bool AbsolutePath(FilePath* path) {
  wchar_t full[MAX_PATH];
  if (!::_wfullpath(full, path->value().c_str(), std::size(full))) return false;
  *path = FilePath(full);
  return true;
}

bool ContainsPath(const FilePath& parent, const FilePath& child) {
  FilePath full_parent = parent;
  FilePath full_child = child;
  if (!AbsolutePath(&full_parent) || !AbsolutePath(&full_child)) return false;
  const std::wstring& outer = full_parent.value();
  const std::wstring& inner = full_child.value();
  if (inner.size() <= outer.size() || !StartsWith(inner, outer, /*case_sensitive=*/false)) {
    return false;
  }
  // A parent that ends in a separator, such as a drive's root, brings its own.
  return EndsWithSeparator(full_parent) || inner[outer.size()] == L'\\';
}

bool NormalizeToNativeFilePath(const FilePath& path, FilePath* native_path) {
  const ScopedKernelHandle file = detail::OpenEntry(path.value(), GENERIC_READ, detail::kShareAll);
  if (!file) return false;
  const ScopedKernelHandle first_byte(
      ::CreateFileMappingW(file.Get(), nullptr, PAGE_READONLY, 0, 1, nullptr));
  if (!first_byte) return false;
  const ScopedMappedView view(::MapViewOfFile(first_byte.Get(), FILE_MAP_READ, 0, 0, 1));
  if (!view) return false;

  wchar_t name[kDevicePathCapacity];
  const DWORD length =
      ::GetMappedFileNameW(::GetCurrentProcess(), view.Get(), name, kDevicePathCapacity);
  if (length == 0 || length >= kDevicePathCapacity) return false;
  *native_path = FilePath(name);
  return true;
}

bool DevicePathToDriveLetterPath(const FilePath& device_path, FilePath* drive_path) {
  const std::wstring& text = device_path.value();
  if (text.starts_with(kDriveLinksFolder) &&
      detail::StartsWithDrive(text.substr(kDriveLinksFolder.size()))) {
    *drive_path = FilePath(text.substr(kDriveLinksFolder.size()));
    return true;
  }

  for (wchar_t letter = L'A'; letter <= L'Z'; ++letter) {
    const std::wstring drive = {letter, L':'};
    wchar_t target[MAX_PATH];
    if (!::QueryDosDeviceW(drive.c_str(), target, std::size(target))) continue;
    const FilePath device(target);
    if (text.starts_with(device.value()) &&
        (device == device_path || device.IsParent(device_path))) {
      *drive_path = FilePath(drive + text.substr(device.value().size()));
      return true;
    }
  }
  return false;
}

bool NormalizeFilePath(const FilePath& path, FilePath* real_path) {
  FilePath native_path;
  return NormalizeToNativeFilePath(path, &native_path) &&
         DevicePathToDriveLetterPath(native_path, real_path);
}

bool GetCurrentDirectoryW(FilePath* folder) {
  const FilePath current(detail::CurrentFolder());
  if (current.empty()) return false;
  *folder = current.StripTrailingSeparators();
  return true;
}

bool SetCurrentDirectoryW(const FilePath& folder) {
  return ::SetCurrentDirectoryW(folder.value().c_str());
}

}  // namespace qx::file_util
