#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "archive/zip_file.h"
#include "archive/zip_records.h"

namespace qx::detail::zip {

/// The file or memory that an archive is read from. Positions count from its very start.
class Input {
 public:
  explicit Input(std::string_view memory) : memory_(memory), end_(memory.size()) {}

  /// The archive lies between the file's position and its end. Nothing if it cannot seek.
  static std::optional<Input> FromFile(File file);

  uint64_t begin() const { return begin_; }
  uint64_t end() const { return end_; }

  /// Fills all of `buffer`, or fails.
  bool Read(uint64_t position, std::span<char> buffer) const;

  /// Exactly `count` bytes, or nothing.
  std::optional<std::string> Read(uint64_t position, size_t count) const;

  template <class Record>
  std::optional<Record> ReadRecord(uint64_t position) const {
    std::array<char, Record::kSize> bytes;
    if (!Read(position, bytes)) return std::nullopt;
    return Decode<Record>({bytes.data(), bytes.size()});
  }

 private:
  Input(File file, uint64_t begin, uint64_t end)
      : file_(std::move(file)), begin_(begin), end_(end) {}

  File file_;
  std::string_view memory_;
  uint64_t begin_ = 0;
  uint64_t end_ = 0;
};

}  // namespace qx::detail::zip
