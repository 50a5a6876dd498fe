#include "files/platform_file_io.h"

#include <span>

#include "qxutil/base/logging.h"
#include "qxutil/base/scoped_resource.h"

namespace qx {
namespace {

struct FlagMeaning {
  PlatformFileFlags flag;
  DWORD value;
};

constexpr FlagMeaning kDispositions[] = {
    {PLATFORM_FILE_OPEN_EXISTING, OPEN_EXISTING},
    {PLATFORM_FILE_CREATE_NEW, CREATE_NEW},
    {PLATFORM_FILE_OPEN_ALWAYS, OPEN_ALWAYS},
    {PLATFORM_FILE_CREATE_ALWAYS, CREATE_ALWAYS},
    {PLATFORM_FILE_TRUNCATE_EXISTING, TRUNCATE_EXISTING},
};
constexpr FlagMeaning kAccessRights[] = {
    {PLATFORM_FILE_READ, GENERIC_READ},
    {PLATFORM_FILE_WRITE, GENERIC_WRITE},
    {PLATFORM_FILE_WRITE_ATTRIBUTES, FILE_WRITE_ATTRIBUTES},
};
constexpr FlagMeaning kAttributes[] = {
    {PLATFORM_FILE_OVERLAPPED, FILE_FLAG_OVERLAPPED},
    {PLATFORM_FILE_TEMPORARY, FILE_ATTRIBUTE_TEMPORARY},
    {PLATFORM_FILE_HIDDEN, FILE_ATTRIBUTE_HIDDEN},
    {PLATFORM_FILE_DELETE_ON_CLOSE, FILE_FLAG_DELETE_ON_CLOSE},
};

DWORD Combine(int flags, std::span<const FlagMeaning> meanings) {
  DWORD combined = 0;
  for (const auto& [flag, value] : meanings) {
    if (flags & flag) combined |= value;
  }
  return combined;
}

DWORD SharingFor(int flags) {
  return (flags & PLATFORM_FILE_NO_SHARE_READ ? 0 : FILE_SHARE_READ) |
         (flags & PLATFORM_FILE_NO_SHARE_WRITE ? 0 : FILE_SHARE_WRITE) |
         (flags & PLATFORM_FILE_SHARE_DELETE ? FILE_SHARE_DELETE : 0);
}

// 0 if the flags name none.
DWORD DispositionFor(int flags) {
  DWORD disposition = 0;
  for (const auto& [flag, value] : kDispositions) {
    if (!(flags & flag)) continue;
    DCHECK(!disposition);
    disposition = value;
  }
  if (disposition == TRUNCATE_EXISTING) DCHECK(flags & PLATFORM_FILE_WRITE);
  return disposition;
}

PlatformFileError ErrorFor(DWORD system_error) {
  switch (system_error) {
    case ERROR_FILE_NOT_FOUND:
      return PLATFORM_FILE_ERROR_NOT_FOUND;
    case ERROR_ACCESS_DENIED:
      return PLATFORM_FILE_ERROR_ACCESS_DENIED;
    case ERROR_SHARING_VIOLATION:
      return PLATFORM_FILE_ERROR_SHARING_VIOLATION;
    case ERROR_FILE_EXISTS:
      return PLATFORM_FILE_ERROR_EXISTS;
    default:
      return PLATFORM_FILE_ERROR_FAILED;
  }
}

// Runs ::ReadFile or ::WriteFile at `offset` to its end; the count of bytes, or -1.
template <class Transfer, class Byte>
int TransferAt(Transfer transfer, PlatformFile file, int64_t offset, Byte* data, int size) {
  if (file == INVALID_HANDLE_VALUE || size < 0) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  const ScopedKernelHandle done(::CreateEventW(nullptr, /*bManualReset=*/TRUE, FALSE, nullptr));
  if (!done) return -1;

  OVERLAPPED request = {};
  request.Offset = static_cast<DWORD>(offset);
  request.OffsetHigh = static_cast<DWORD>(offset >> 32);
  // The low bit keeps this short-lived record out of a completion port that the file is tied to.
  request.hEvent = reinterpret_cast<HANDLE>(reinterpret_cast<uintptr_t>(done.Get()) | 1);

  DWORD count = 0;
  const bool succeeded = transfer(file, data, static_cast<DWORD>(size), &count, &request) ||
                         (::GetLastError() == ERROR_IO_PENDING &&
                          ::GetOverlappedResult(file, &request, &count, /*bWait=*/TRUE));
  return succeeded ? static_cast<int>(count) : -1;
}

}  // namespace

PlatformFile CreatePlatformFile(const FilePath& name, int flags, bool* created,
                                PlatformFileError* error) {
  if (created) *created = false;
  const DWORD disposition = DispositionFor(flags);
  if (disposition == 0) {
    NOTREACHED();
    if (error) *error = PLATFORM_FILE_ERROR_FAILED;
    return INVALID_HANDLE_VALUE;
  }

  const PlatformFile file =
      ::CreateFileW(name.value().c_str(), Combine(flags, kAccessRights), SharingFor(flags), nullptr,
                    disposition, Combine(flags, kAttributes), nullptr);
  const DWORD outcome = ::GetLastError();
  const bool opened = file != INVALID_HANDLE_VALUE;
  if (created && opened) {
    *created = flags & PLATFORM_FILE_OPEN_ALWAYS
                   ? outcome != ERROR_ALREADY_EXISTS
                   : (flags & (PLATFORM_FILE_CREATE_NEW | PLATFORM_FILE_CREATE_ALWAYS)) != 0;
  }
  if (error) *error = opened ? PLATFORM_FILE_OK : ErrorFor(outcome);
  return file;
}

bool ClosePlatformFile(PlatformFile file) {
  // The same value is the current process's handle, which "closes" successfully.
  return file != INVALID_HANDLE_VALUE && ::CloseHandle(file);
}

int ReadPlatformFile(PlatformFile file, int64_t offset, char* data, int size) {
  const int count = TransferAt(::ReadFile, file, offset, data, size);
  return count < 0 && ::GetLastError() == ERROR_HANDLE_EOF ? 0 : count;
}

int WritePlatformFile(PlatformFile file, int64_t offset, const char* data, int size) {
  return TransferAt(::WriteFile, file, offset, data, size);
}

bool TruncatePlatformFile(PlatformFile file, int64_t length) {
  FILE_END_OF_FILE_INFO end = {};
  end.EndOfFile.QuadPart = length;
  return file != INVALID_HANDLE_VALUE &&
         ::SetFileInformationByHandle(file, FileEndOfFileInfo, &end, sizeof(end));
}

bool FlushPlatformFile(PlatformFile file) {
  return file != INVALID_HANDLE_VALUE && ::FlushFileBuffers(file);
}

bool TouchPlatformFile(PlatformFile file, const Time& last_accessed, const Time& last_modified) {
  const FILETIME accessed = last_accessed.ToFileTime();
  const FILETIME modified = last_modified.ToFileTime();
  return file != INVALID_HANDLE_VALUE && ::SetFileTime(file, nullptr, &accessed, &modified);
}

bool GetPlatformFileInfo(PlatformFile file, PlatformFileInfo* info) {
  BY_HANDLE_FILE_INFORMATION record;
  if (!info || !::GetFileInformationByHandle(file, &record)) return false;
  *info = {};
  detail::FillFileInfo(record, *info);
  return true;
}

}  // namespace qx
