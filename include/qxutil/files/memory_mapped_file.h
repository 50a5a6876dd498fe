#pragma once

#include <cstddef>
#include <cstdint>

#include "qxutil/base/export.h"
#include "qxutil/base/scoped_resource.h"
#include "qxutil/base/windows.h"
#include "qxutil/files/file_path.h"
#include "qxutil/files/platform_file.h"

namespace qx::file_util {

/// A whole file mapped read-only, for as long as the object lives. Any thread may read the bytes.
///
/// Initialising fails for an empty file and for one of INVALID_FILE_SIZE bytes (4 GiB less one) or
/// more. It also fails, and changes nothing, if a file is already mapped.
class QX_API MemoryMappedFile {
 public:
  MemoryMappedFile();
  ~MemoryMappedFile();

  /// Opens and maps the file.
  bool Initialize(const FilePath& path);

  /// Takes over `file`, and closes it even if it cannot be mapped. Only if a file is already mapped
  /// does the caller keep it.
  bool Initialize(PlatformFile file);

  /// Maps an executable or DLL as the loader lays it out. length() is still the file's size.
  bool InitializeAsImageSection(const FilePath& path);

  bool IsValid() const { return view_.IsValid(); }

  /// Null and INVALID_FILE_SIZE while nothing is mapped.
  const uint8_t* data() const { return static_cast<const uint8_t*>(view_.Get()); }
  size_t length() const { return length_; }

 private:
  bool MapFileToMemory(PlatformFile file, DWORD section_flags);

  ScopedKernelHandle file_;
  ScopedMappedView view_;
  size_t length_ = INVALID_FILE_SIZE;
};

}  // namespace qx::file_util
