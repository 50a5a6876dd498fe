#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace qxtest {

/// A new, empty folder, deleted with everything in it when this object goes.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  /// Absolute, in ASCII, with no trailing separator.
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

/// The file's whole contents. Throws, and so fails the test, if it cannot be read.
std::string ReadBytes(const std::filesystem::path& file);

/// Creates or replaces the file, and any folder missing on the way. Throws if it cannot.
void WriteBytes(const std::filesystem::path& file, std::string_view bytes);

}  // namespace qxtest
