#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "qxutil/base/export.h"
#include "qxutil/base/time.h"
#include "qxutil/base/windows.h"
#include "qxutil/files/file_path.h"

namespace qx::detail {
class FolderSearch;
struct PendingFolder;
class WalkPath;
}  // namespace qx::detail

namespace qx::file_util {

/// Hands out the entries of a folder one at a time, to one thread.
///
///     FileEnumerator logs(folder, false, FileEnumerator::FILES, L"*.log");
///     for (FilePath path = logs.Next(); !path.empty(); path = logs.Next()) Upload(path);
///
/// A recursive walk finishes a folder and then enters its subfolders, the last found first. It also
/// enters junctions and folder links, but never a folder that it is already inside, such as the one
/// that a link to an ancestor leads to: that link is returned, and not entered. A folder that
/// cannot be listed has no entries.
class QX_API FileEnumerator {
 public:
  /// The bits of `file_type`: what Next() returns.
  enum FileType {
    FILES = 1,
    DIRECTORIES = 2,
    INCLUDE_DOT_DOT = 4,  ///< With DIRECTORIES, also "..". Not for a recursive walk.
  };

  FileEnumerator(const FilePath& root, bool recursive, int file_type);

  /// `pattern` may hold '*' and '?', and filters the entries of `root` only: a subfolder that does
  /// not match is not entered, and one that does is searched for every name.
  FileEnumerator(const FilePath& root, bool recursive, int file_type,
                 const FilePath::StringType& pattern);

  ~FileEnumerator();

  /// The next entry, as `root` with names appended; the empty path from the end on.
  FilePath Next();

  /// Copies the record of the entry that Next() last returned; does nothing if there is none.
  void GetFindInfo(WIN32_FIND_DATAW* info) const;

  /// The fields of such a record.
  static bool IsDirectory(const WIN32_FIND_DATAW& info);
  static FilePath GetFilename(const WIN32_FIND_DATAW& info);
  static int64_t GetFilesize(const WIN32_FIND_DATAW& info);
  static Time GetLastModifiedTime(const WIN32_FIND_DATAW& info);

 private:
  bool Advance();
  bool ShouldSkip(const WIN32_FIND_DATAW& info) const;

  std::unique_ptr<detail::FolderSearch> search_;
  FilePath folder_;
  std::unique_ptr<detail::WalkPath> inside_;  // The folders entered to reach folder_, it included.
  const bool recursive_;
  const int file_type_;
  FilePath::StringType pattern_;
  std::vector<detail::PendingFolder> pending_folders_;
};

}  // namespace qx::file_util
