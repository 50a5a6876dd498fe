#pragma once

// A scratch folder on another volume than the tests' own folders, for what cannot be renamed there.

#include <filesystem>

namespace qxtest {

/// A new, empty folder of this process's own on another volume than `beside` (under Wine
/// Z:\dev\shm, a tmpfs), removed with everything in it, never through a link, when this goes.
/// path() is empty if there is no such volume: a file made in `beside` was renamed into it.
class FolderOnAnotherVolume {
 public:
  explicit FolderOnAnotherVolume(const std::filesystem::path& beside);
  ~FolderOnAnotherVolume();
  FolderOnAnotherVolume(const FolderOnAnotherVolume&) = delete;
  FolderOnAnotherVolume& operator=(const FolderOnAnotherVolume&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace qxtest
