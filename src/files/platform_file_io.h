#pragma once

// Work on a PlatformFile, which clients reach through FileUtilProxy. Every function fails for
// INVALID_HANDLE_VALUE, and after a system call's failure GetLastError() says why.

#include <cstdint>

#include "qxutil/base/time.h"
#include "qxutil/files/file_path.h"
#include "qxutil/files/platform_file.h"

namespace qx {

/// Opens a file as the PlatformFileFlags say; INVALID_HANDLE_VALUE on failure. `created` and
/// `error` may be null. A missing folder is PLATFORM_FILE_ERROR_FAILED, not NOT_FOUND.
PlatformFile CreatePlatformFile(const FilePath& name, int flags, bool* created,
                                PlatformFileError* error);

bool ClosePlatformFile(PlatformFile file);

/// The count of bytes transferred, which is 0 for a read at or beyond the end; -1 on failure and
/// for a negative size. They wait for the outcome also on an overlapped handle.
int ReadPlatformFile(PlatformFile file, int64_t offset, char* data, int size);
int WritePlatformFile(PlatformFile file, int64_t offset, const char* data, int size);

/// Cuts or extends the file to `length`, leaving its position as it was.
bool TruncatePlatformFile(PlatformFile file, int64_t length);

bool FlushPlatformFile(PlatformFile file);
bool TouchPlatformFile(PlatformFile file, const Time& last_accessed, const Time& last_modified);

/// False also if `info` is null.
bool GetPlatformFileInfo(PlatformFile file, PlatformFileInfo* info);

namespace detail {

/// The size in any of the system's records about a file.
template <class Record>
int64_t FileSizeOf(const Record& record) {
  return static_cast<int64_t>(uint64_t{record.nFileSizeHigh} << 32 | record.nFileSizeLow);
}

/// Fills all of `info` but `is_symbolic_link` from such a record.
template <class Record>
void FillFileInfo(const Record& record, PlatformFileInfo& info) {
  info.size = FileSizeOf(record);
  info.is_directory = (record.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  info.last_modified = Time::FromFileTime(record.ftLastWriteTime);
  info.last_accessed = Time::FromFileTime(record.ftLastAccessTime);
  info.creation_time = Time::FromFileTime(record.ftCreationTime);
}

}  // namespace detail
}  // namespace qx
