#include "support/temp_folder.h"

#include <windows.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace qxtest {
namespace {

namespace fs = std::filesystem;

// std::filesystem::remove_all stops at read-only files, and takes a link for the folder behind it.
void RemoveTree(const fs::path& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  if (attributes & FILE_ATTRIBUTE_READONLY) {
    ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  }
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    ::DeleteFileW(path.c_str());
    return;
  }
  if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(path, ignored)) RemoveTree(entry.path());
  }
  ::RemoveDirectoryW(path.c_str());
}

}  // namespace

TempFolder::TempFolder() {
  static std::atomic<int> count = 0;
  const std::string prefix = "qxtest-" + std::to_string(::GetCurrentProcessId()) + "-";
  // A crashed run may have left folders under the same process id.
  do {
    path_ = fs::temp_directory_path() / (prefix + std::to_string(count++));
  } while (!fs::create_directory(path_));
}

TempFolder::~TempFolder() { RemoveTree(path_); }

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return std::move(bytes).str();
}

void WriteBytes(const fs::path& file, std::string_view bytes) {
  if (file.has_parent_path()) fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  if (!(out << bytes << std::flush)) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace qxtest
