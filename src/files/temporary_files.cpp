#include <random>
#include <string>

#include "files/system_folders.h"
#include "qxutil/base/lock.h"
#include "qxutil/base/scoped_last_error.h"
#include "qxutil/files/file_util.h"

namespace qx::file_util {
namespace {

constexpr int kFolderNameAttempts = 50;
constexpr int kFolderNumberLimit = 32767;
constexpr int kMaxUniquePathNumber = 100;

// Not rand(), whose sequence belongs to the caller.
int RandomFolderNumber() {
  static Lock lock;
  static std::minstd_rand generator(static_cast<uint32_t>(Time::Now().ToInternalValue()));
  const AutoLock hold(lock);
  return static_cast<int>(generator() % kFolderNumberLimit);
}

void DiscardNewFile(const wchar_t* path) {
  const ScopedLastError keep_error;
  ::DeleteFileW(path);
}

}  // namespace

bool GetTempDir(FilePath* folder) {
  const FilePath temporary(detail::TemporaryFolder());
  if (temporary.empty() || temporary.value().size() >= MAX_PATH) return false;
  *folder = temporary.StripTrailingSeparators();
  return true;
}

bool GetShmemTempDir(FilePath* folder, bool /*executable*/) { return GetTempDir(folder); }

bool CreateTemporaryFileInDir(const FilePath& folder, FilePath* path) {
  wchar_t name[MAX_PATH];
  if (!::GetTempFileNameW(folder.value().c_str(), L"", /*uUnique=*/0, name)) return false;

  wchar_t long_name[MAX_PATH];
  const DWORD length = ::GetLongPathNameW(name, long_name, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) {
    DiscardNewFile(name);
    return false;
  }
  *path = FilePath(long_name);
  return true;
}

bool CreateTemporaryFile(FilePath* path) {
  return GetTempDir(path) && CreateTemporaryFileInDir(*path, path);
}

FILE* CreateAndOpenTemporaryFileInDir(const FilePath& folder, FilePath* path) {
  FilePath created;
  if (!CreateTemporaryFileInDir(folder, &created)) return nullptr;
  FILE* const file = OpenFile(created, "wb+");
  if (file) {
    *path = created;
  } else {
    DiscardNewFile(created.value().c_str());
  }
  return file;
}

FILE* CreateAndOpenTemporaryFile(FilePath* path) {
  FilePath folder;
  return GetTempDir(&folder) ? CreateAndOpenTemporaryFileInDir(folder, path) : nullptr;
}

FILE* CreateAndOpenTemporaryShmemFile(FilePath* path, bool /*executable*/) {
  return CreateAndOpenTemporaryFile(path);
}

bool CreateTemporaryDirInDir(const FilePath& base, const FilePath::StringType& prefix,
                             FilePath* path) {
  const std::wstring stem = prefix + std::to_wstring(::GetCurrentProcessId()) + L'_';
  for (int attempt = 0; attempt < kFolderNameAttempts; ++attempt) {
    const FilePath folder = base.Append(stem + std::to_wstring(RandomFolderNumber()));
    if (::CreateDirectoryW(folder.value().c_str(), nullptr)) {
      *path = folder;
      return true;
    }
  }
  return false;
}

bool CreateNewTempDirectory(const FilePath::StringType& prefix, FilePath* path) {
  FilePath base;
  return GetTempDir(&base) && CreateTemporaryDirInDir(base, prefix, path);
}

int GetUniquePathNumber(const FilePath& path, const FilePath::StringType& suffix) {
  const auto is_free = [&](const FilePath& name) {
    return !PathExists(name) && (suffix.empty() || !PathExists(FilePath(name.value() + suffix)));
  };
  if (is_free(path)) return 0;
  for (int number = 1; number <= kMaxUniquePathNumber; ++number) {
    if (is_free(path.InsertBeforeExtension(L" (" + std::to_wstring(number) + L')'))) return number;
  }
  return -1;
}

}  // namespace qx::file_util
