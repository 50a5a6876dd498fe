#include "archive/zip_output.h"

#include <algorithm>

#include "files/whole_file.h"

namespace qx::detail::zip {

Output::Output(File file) : file_(std::move(file)) {
  const std::optional<uint64_t> position = file_.Position();
  can_seek_ = position.has_value();
  start_ = position.value_or(0);
}

std::optional<Output> Output::Allocate(uint32_t capacity) {
  // The view keeps the section alive.
  const ScopedKernelHandle section(
      ::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, capacity, nullptr));
  if (!section) return std::nullopt;
  ScopedMappedView view(::MapViewOfFile(section.Get(), FILE_MAP_WRITE, 0, 0, capacity));
  if (!view) return std::nullopt;
  Output output(std::span(static_cast<char*>(view.Get()), capacity));
  output.own_memory_ = std::move(view);
  return output;
}

ZipResult Output::Append(std::string_view bytes) {
  if (memory()) {
    if (size_ + bytes.size() >= memory_.size()) return Fail(kZipMemoryFull);
    std::ranges::copy(bytes, memory() + size_);
  } else {
    // Memory takes all or nothing, but after a failure a file's position is unknown.
    if (error_ != kZipOk) return error_;
    if (!file_.handle()) return Fail(kZipNoOutput);
    if (!WriteAll(file_.handle(), bytes)) return Fail(kZipWriteFailed);
  }
  size_ += bytes.size();
  return kZipOk;
}

ZipResult Output::Overwrite(uint64_t position, std::string_view bytes) {
  if (memory()) {
    std::ranges::copy(bytes, memory() + position);
    return kZipOk;
  }
  if (!file_.Seek(position)) return Fail(kZipCannotSeek);
  if (!WriteAll(file_.handle(), bytes)) return Fail(kZipWriteFailed);
  return file_.Seek(this->position()) ? kZipOk : Fail(kZipCannotSeek);
}

ZipResult Output::Fail(ZipResult error) {
  if (error_ == kZipOk) error_ = error;
  return error_;
}

}  // namespace qx::detail::zip
