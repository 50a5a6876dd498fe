#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "archive/zip_file.h"
#include "qxutil/archive/zip_types.h"
#include "qxutil/base/scoped_resource.h"

namespace qx::detail::zip {

/// The file, pipe or memory that an archive is written to. It remembers its first failure.
class Output {
 public:
  /// Writes from the file's position on.
  explicit Output(File file);

  /// Uses all but the last byte of `memory`. Callers size their blocks for that.
  explicit Output(std::span<char> memory) : memory_(memory), can_seek_(true) {}

  /// The same with memory of its own, which costs nothing until it is written to.
  static std::optional<Output> Allocate(uint32_t capacity);

  bool can_seek() const { return can_seek_; }
  ZipResult error() const { return error_; }

  /// Null for a file.
  char* memory() const { return memory_.data(); }

  /// How many bytes were appended.
  uint64_t size() const { return size_; }

  /// Where the next byte goes, counted from the very start of a file.
  uint64_t position() const { return start_ + size_; }

  /// kZipOk if these bytes were written, and otherwise error().
  ZipResult Append(std::string_view bytes);

  /// The same for replacing bytes that were appended at `position`. Needs can_seek().
  ZipResult Overwrite(uint64_t position, std::string_view bytes);

  /// Closes a file of our own. False if that shows that it could not be written.
  bool Close() { return file_.FinishWriting(); }

 private:
  ZipResult Fail(ZipResult error);

  File file_;
  std::span<char> memory_;
  ScopedMappedView own_memory_;
  bool can_seek_ = false;
  uint64_t start_ = 0;
  uint64_t size_ = 0;
  ZipResult error_ = kZipOk;
};

}  // namespace qx::detail::zip
