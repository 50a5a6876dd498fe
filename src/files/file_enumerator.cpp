#include "qxutil/files/file_enumerator.h"

#include <optional>
#include <string_view>
#include <utility>

#include "files/folder_identity.h"
#include "files/folder_walk.h"
#include "files/platform_file_io.h"
#include "qxutil/base/logging.h"

namespace qx::detail {

struct PendingFolder {
  FilePath folder;
  WalkPath from;  // The folders entered to find it.
};

}  // namespace qx::detail

namespace qx::file_util {

FileEnumerator::FileEnumerator(const FilePath& root, bool recursive, int file_type)
    : FileEnumerator(root, recursive, file_type, {}) {}

FileEnumerator::FileEnumerator(const FilePath& root, bool recursive, int file_type,
                               const FilePath::StringType& pattern)
    : recursive_(recursive), file_type_(file_type), pattern_(pattern) {
  pending_folders_.push_back({root, {}});
  DCHECK(!(recursive && (INCLUDE_DOT_DOT & file_type_)));
}

FileEnumerator::~FileEnumerator() = default;

FilePath FileEnumerator::Next() {
  while (Advance()) {
    const WIN32_FIND_DATAW& record = search_->record();
    if (ShouldSkip(record)) continue;
    FilePath path = folder_.Append(record.cFileName);
    const bool is_folder = IsDirectory(record);
    if (is_folder && recursive_) pending_folders_.push_back({path, *inside_});
    if (file_type_ & (is_folder ? DIRECTORIES : FILES)) return path;
  }
  return {};
}

// Moves to the next record of this folder or a pending one. False when there is none.
bool FileEnumerator::Advance() {
  while (!search_ || !search_->Next()) {
    search_.reset();
    if (pending_folders_.empty()) return false;
    detail::PendingFolder next = std::move(pending_folders_.back());
    pending_folders_.pop_back();
    if (recursive_) {
      std::optional<detail::WalkPath> inside = next.from.Enter(next.folder.value());
      if (!inside) continue;
      inside_ = std::make_unique<detail::WalkPath>(std::move(*inside));
    }
    folder_ = std::move(next.folder);
    search_ = std::make_unique<detail::FolderSearch>(
        folder_.Append(pattern_.empty() ? L"*" : pattern_).value());
    pattern_.clear();
  }
  return true;
}

bool FileEnumerator::ShouldSkip(const WIN32_FIND_DATAW& info) const {
  const std::wstring_view name = info.cFileName;
  // A recursive walk that took ".." for a subfolder would never end.
  if (name == FilePath::kParentDirectory) return recursive_ || !(file_type_ & INCLUDE_DOT_DOT);
  return name == FilePath::kCurrentDirectory;
}

void FileEnumerator::GetFindInfo(WIN32_FIND_DATAW* info) const {
  DCHECK(info);
  if (info && search_) *info = search_->record();
}

bool FileEnumerator::IsDirectory(const WIN32_FIND_DATAW& info) {
  return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

FilePath FileEnumerator::GetFilename(const WIN32_FIND_DATAW& info) {
  return FilePath(info.cFileName);
}

int64_t FileEnumerator::GetFilesize(const WIN32_FIND_DATAW& info) {
  return detail::FileSizeOf(info);
}

Time FileEnumerator::GetLastModifiedTime(const WIN32_FIND_DATAW& info) {
  return Time::FromFileTime(info.ftLastWriteTime);
}

}  // namespace qx::file_util
