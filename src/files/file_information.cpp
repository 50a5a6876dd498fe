#include "files/entries.h"
#include "files/platform_file_io.h"
#include "qxutil/files/file_enumerator.h"
#include "qxutil/files/file_util.h"

namespace qx::file_util {
namespace {

constexpr int kFilesAndFolders = FileEnumerator::FILES | FileEnumerator::DIRECTORIES;

bool IsAtOrAfter(const FILETIME& stamp, const Time& time) {
  const FILETIME limit = time.ToFileTime();
  return ::CompareFileTime(&stamp, &limit) >= 0;
}

// The sum of `measure` over the records of the entries.
template <class Measure>
int64_t Total(FileEnumerator&& entries, Measure measure) {
  int64_t total = 0;
  WIN32_FIND_DATAW record;
  while (!entries.Next().empty()) {
    entries.GetFindInfo(&record);
    total += measure(record);
  }
  return total;
}

}  // namespace

bool PathExists(const FilePath& path) { return detail::Exists(path.value()); }

bool DirectoryExists(const FilePath& path) { return detail::IsFolder(path.value()); }

bool PathIsWritable(const FilePath& path) {
  // For a folder the same bit is the right to add a file.
  return detail::OpenEntry(path.value(), FILE_WRITE_DATA, detail::kShareAll, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS)
      .IsValid();
}

bool IsLink(const FilePath&) { return false; }

bool GetFileInfo(const FilePath& path, PlatformFileInfo* info) {
  WIN32_FILE_ATTRIBUTE_DATA record;
  if (!::GetFileAttributesExW(path.value().c_str(), GetFileExInfoStandard, &record)) return false;
  detail::FillFileInfo(record, *info);
  return true;
}

bool GetFileSize(const FilePath& path, int64_t* size) {
  PlatformFileInfo info;
  if (!GetFileInfo(path, &info)) return false;
  *size = info.size;
  return true;
}

bool GetFileCreationLocalTime(const std::wstring& path, SYSTEMTIME* time) {
  const ScopedKernelHandle file = detail::OpenEntry(path, GENERIC_READ, detail::kShareAll);
  return GetFileCreationLocalTimeFromHandle(file.Get(), time);
}

bool GetFileCreationLocalTimeFromHandle(HANDLE file, SYSTEMTIME* time) {
  FILETIME utc, local;
  return file && ::GetFileTime(file, &utc, nullptr, nullptr) &&
         ::FileTimeToLocalFileTime(&utc, &local) && ::FileTimeToSystemTime(&local, time);
}

bool TouchFile(const FilePath& path, const Time& last_accessed, const Time& last_modified) {
  const ScopedKernelHandle file =
      detail::OpenEntry(path.value(), FILE_WRITE_ATTRIBUTES, detail::kShareReadWrite);
  return file && TouchPlatformFile(file.Get(), last_accessed, last_modified);
}

bool SetLastModifiedTime(const FilePath& path, const Time& time) {
  return TouchFile(path, time, time);
}

bool HasFileBeenModifiedSince(const WIN32_FIND_DATAW& entry, const Time& cutoff) {
  return IsAtOrAfter(entry.ftLastWriteTime, cutoff);
}

int CountFilesCreatedAfter(const FilePath& folder, const Time& time) {
  return static_cast<int>(Total(
      FileEnumerator(folder, /*recursive=*/false, kFilesAndFolders),
      [&](const WIN32_FIND_DATAW& entry) { return IsAtOrAfter(entry.ftCreationTime, time); }));
}

bool IsDirectoryEmpty(const FilePath& folder) {
  return FileEnumerator(folder, /*recursive=*/false, kFilesAndFolders).Next().empty();
}

int64_t ComputeDirectorySize(const FilePath& folder) {
  return Total(FileEnumerator(folder, /*recursive=*/true, FileEnumerator::FILES),
               FileEnumerator::GetFilesize);
}

int64_t ComputeFilesSize(const FilePath& folder, const FilePath::StringType& pattern) {
  return Total(FileEnumerator(folder, /*recursive=*/false, FileEnumerator::FILES, pattern),
               FileEnumerator::GetFilesize);
}

}  // namespace qx::file_util
