#include "archive/zip_source.h"

#include <array>

#include "files/platform_file_io.h"
#include "files/whole_file.h"

namespace qx::detail::zip {
namespace {

bool StartsLikeProgram(const File& file) {
  constexpr std::array kProgramMark = {'M', 'Z'};
  std::array<char, kProgramMark.size()> start = {};
  return file.Seek(0) && ReadUpTo(file.handle(), start) && start == kProgramMark;
}

uint32_t ExternalAttributes(DWORD attributes, bool is_program) {
  return (attributes & kWindowsAttributes) |
         (attributes & FILE_ATTRIBUTE_DIRECTORY ? kUnixFolder : kUnixFile) | kOwnerMayRead |
         (attributes & FILE_ATTRIBUTE_READONLY ? 0 : kOwnerMayWrite) |
         (is_program ? kOwnerMayExecute : 0);
}

}  // namespace

Source Source::Folder() {
  Source source(ExternalAttributes(FILE_ATTRIBUTE_DIRECTORY, false) | kOwnerMayExecute, 0);
  source.is_folder_ = true;
  return source;
}

Source Source::FromMemory(std::string_view bytes) {
  Source source(kUnixFile, bytes.size());
  source.memory_ = bytes;
  return source;
}

std::optional<Source> Source::FromFile(File file, std::optional<uint32_t> declared_size) {
  Source source(kUnixFile, declared_size);
  source.file_ = std::move(file);
  if (source.file_.Position() && !source.DescribeDiskFile()) return std::nullopt;
  return source;
}

std::optional<size_t> Source::Read(std::span<char> buffer) {
  if (file_) return ReadUpTo(file_.handle(), buffer);
  const size_t count = memory_.copy(buffer.data(), buffer.size());
  memory_.remove_prefix(count);
  return count;
}

bool Source::DescribeDiskFile() {
  BY_HANDLE_FILE_INFORMATION record;
  if (!::GetFileInformationByHandle(file_.handle(), &record)) return false;
  PlatformFileInfo info;
  FillFileInfo(record, info);
  expected_size_ = info.size;
  times_ = {info.last_modified, info.last_accessed, info.creation_time};
  external_attributes_ = ExternalAttributes(record.dwFileAttributes, StartsLikeProgram(file_));
  return file_.Seek(0);
}

}  // namespace qx::detail::zip
