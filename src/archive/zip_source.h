#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "archive/zip_file.h"
#include "archive/zip_times.h"

namespace qx::detail::zip {

/// What an entry is made from: its data, and what is known about it beforehand.
class Source {
 public:
  static Source Folder();
  static Source FromMemory(std::string_view bytes);

  /// All of a disk file, or the rest of a pipe, for which alone `declared_size` counts. Nothing if
  /// a disk file cannot be examined.
  static std::optional<Source> FromFile(File file, std::optional<uint32_t> declared_size);

  bool is_folder() const { return is_folder_; }
  uint32_t external_attributes() const { return external_attributes_; }
  const EntryTimes& times() const { return times_; }

  /// Only a forecast: the data goes on until Read() finds its end.
  std::optional<uint64_t> expected_size() const { return expected_size_; }

  /// Puts the next bytes in `buffer` and returns how many: 0 at the end, nothing on failure.
  std::optional<size_t> Read(std::span<char> buffer);

 private:
  Source(uint32_t external_attributes, std::optional<uint64_t> expected_size)
      : external_attributes_(external_attributes), expected_size_(expected_size) {}

  bool DescribeDiskFile();

  File file_;
  std::string_view memory_;
  bool is_folder_ = false;
  uint32_t external_attributes_;
  std::optional<uint64_t> expected_size_;
  EntryTimes times_ = EntryTimes::AllAt(Time::Now());
};

}  // namespace qx::detail::zip
