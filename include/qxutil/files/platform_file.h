#pragma once

#include <cstdint>
#include <utility>

#include "qxutil/base/time.h"
#include "qxutil/base/windows.h"

namespace qx {

/// An open file. INVALID_HANDLE_VALUE stands for none.
using PlatformFile = HANDLE;

/// How to open a file: exactly one of the first five bits, and any of the others. Other openers may
/// read and write the file unless a bit forbids it.
enum PlatformFileFlags {
  PLATFORM_FILE_OPEN_EXISTING = 0x1,
  PLATFORM_FILE_CREATE_NEW = 0x2,
  PLATFORM_FILE_OPEN_ALWAYS = 0x4,
  PLATFORM_FILE_CREATE_ALWAYS = 0x8,       ///< Counts as creating also when it replaces a file.
  PLATFORM_FILE_TRUNCATE_EXISTING = 0x10,  ///< Needs PLATFORM_FILE_WRITE.
  PLATFORM_FILE_READ = 0x20,
  PLATFORM_FILE_WRITE = 0x40,
  PLATFORM_FILE_NO_SHARE_READ = 0x80,
  PLATFORM_FILE_NO_SHARE_WRITE = 0x100,
  PLATFORM_FILE_OVERLAPPED = 0x200,
  PLATFORM_FILE_TEMPORARY = 0x400,
  PLATFORM_FILE_HIDDEN = 0x800,
  PLATFORM_FILE_DELETE_ON_CLOSE = 0x1000,
  PLATFORM_FILE_WRITE_ATTRIBUTES = 0x2000,
  PLATFORM_FILE_SHARE_DELETE = 0x8000,
};

/// The outcome of a file operation.
enum PlatformFileError {
  PLATFORM_FILE_OK = 0,
  PLATFORM_FILE_ERROR_FAILED = -1,  ///< Any failure without a value of its own.
  PLATFORM_FILE_ERROR_SHARING_VIOLATION = -2,
  PLATFORM_FILE_ERROR_EXISTS = -3,
  PLATFORM_FILE_ERROR_NOT_FOUND = -4,
  PLATFORM_FILE_ERROR_ACCESS_DENIED = -5,
  PLATFORM_FILE_ERROR_NOT_EMPTY = -14,
};

/// What the file system knows of a file or folder.
struct PlatformFileInfo {
  int64_t size = 0;
  bool is_directory = false;
  bool is_symbolic_link = false;  ///< Always false.
  Time last_modified;
  Time last_accessed;
  Time creation_time;
};

/// Offers an open file to a callback, and is valid only while that runs. The library closes a file
/// that the callback does not take.
class PassPlatformFile {
 public:
  explicit PassPlatformFile(PlatformFile* slot) : slot_(slot) {}

  /// The file, which the caller must now close. A second call gives INVALID_HANDLE_VALUE.
  [[nodiscard]] PlatformFile TakeFile() { return std::exchange(*slot_, INVALID_HANDLE_VALUE); }

 private:
  PlatformFile* slot_;
};

}  // namespace qx
