#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "archive/zip_directory.h"
#include "archive/zip_entry_decoder.h"
#include "archive/zip_input.h"
#include "archive/zip_target_folders.h"
#include "qxutil/archive/zip_types.h"

namespace qx::detail::zip {

/// What a reading handle owns. qxutil/archive/zip_reading.h describes the operations.
class Reader {
 public:
  Reader(Input input, Directory directory, std::string_view password);
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  ZipResult Describe(int index, ZIPENTRY& description);
  ZipResult Find(std::wstring_view name, bool ignore_case, int* index, ZIPENTRY* description);
  ZipResult ExtractPart(int index, std::span<char> buffer);
  ZipResult ExtractToHandle(int index, HANDLE file);
  ZipResult ExtractToPath(int index, std::wstring_view name);
  void SetBaseFolder(std::wstring_view folder);

 private:
  // An entry whose local header agrees with the directory.
  struct CheckedEntry {
    LocalHeader header;  // The directory's, which always has the CRC and the sizes.
    uint64_t data_position = 0;
    ZIPENTRY description = {};
    bool is_folder = false;
  };

  bool HasIndex(int index) const { return index >= 0 && index < directory_.count; }
  ZipResult Check(int index, CheckedEntry& checked) const;

  const Input input_;
  const Directory directory_;
  const std::string password_;
  std::wstring base_folder_;  // Empty, or ends in a separator.
  TargetFolders folders_;     // Those of the last extraction to a name.

  // The extraction to memory that is under way, if any.
  std::optional<EntryDecoder> partial_;
  int partial_index_ = 0;
};

}  // namespace qx::detail::zip
