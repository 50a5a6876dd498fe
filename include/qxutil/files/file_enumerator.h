#pragma once

#include <cstdint>
#include <memory>

#include "qxutil/base/export.h"
#include "qxutil/base/time.h"
#include "qxutil/base/windows.h"
#include "qxutil/files/file_path.h"

namespace qx::detail {
struct HeldWalk;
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
///
/// Each folder is reached from the folder that listed it, and only if it is still what was listed:
/// a subfolder that another process swaps for a link meanwhile is not entered, and a link is judged
/// by what it leads to when it is entered. So every entry returned below a folder is one of that
/// folder's own, or, for a link, of what the link led to.
class QX_API FileEnumerator {
 public:
  /// The bits of `file_type`: what Next() returns.
  enum FileType {
    FILES = 1,
    DIRECTORIES = 2,
    INCLUDE_DOT_DOT = 4,  ///< With DIRECTORIES, also "..", where a walk is not recursive.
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

  FilePath folder_;  // The folder whose entries Next() hands out now.
  const bool recursive_;
  const int file_type_;
  FilePath::StringType pattern_;
  std::unique_ptr<detail::HeldWalk> walk_;  // The folders held, listed and still to list.
};

}  // namespace qx::file_util
