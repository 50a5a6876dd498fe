#pragma once

#include <string>

#include "qxutil/archive/zip_types.h"
#include "qxutil/base/export.h"

namespace fw {

/// An archive's path and password, and the owner of its handle while it is open.
class QX_API ZipAdapter {
 public:
  /// Opens nothing yet. Null counts as empty, and an empty password as none.
  ZipAdapter(const wchar_t* archive, const char* password);

  /// A copy has the same path and password, and is closed. Assignment closes the target first.
  ZipAdapter(const ZipAdapter& other);
  ZipAdapter& operator=(const ZipAdapter& other);

  /// Closes the archive. Call Close() to learn whether a created one was finished.
  ~ZipAdapter();

  /// Opens the archive for reading. True, doing nothing, if it is already open in either way.
  bool Open();

  /// Creates or replaces the archive. False, doing nothing, if it is already open.
  bool Create();

  /// The result of CloseZipU() or CloseZipZ(); kZipBadArgument if the archive is not open.
  qx::ZipResult Close();

  bool IsOpened() const;

  /// The functions of the same names; kZipBadArgument if the archive is not open.
  qx::ZipResult FindZipItem(const wchar_t* name, bool ignore_case, int* index, ZIPENTRY* entry);
  qx::ZipResult GetZipItem(int index, ZIPENTRY* entry);
  qx::ZipResult UnzipItem(int index, void* buffer, unsigned int length);
  qx::ZipResult ZipAdd(const wchar_t* entry_name, void* block, unsigned int length);
  qx::ZipResult ZipAddFolder(const wchar_t* entry_name);

 private:
  std::wstring archive_;
  std::string password_;
  HZIP handle_ = nullptr;
};

}  // namespace fw
