#pragma once

// An archive's central directory, as it is read.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archive/zip_input.h"
#include "archive/zip_records.h"

namespace qx::detail::zip {

struct ListedEntry {
  CentralHeader header;
  std::string name;   ///< As stored, up to its first NUL, and at most kMaxNameLength bytes.
  uint64_t position;  ///< Of the local header in the input.
};

struct Directory {
  /// Nothing if the input has no end record that makes sense.
  static std::optional<Directory> Read(const Input& input);

  /// The index of the first entry that has this name in UTF-8, or else in the ANSI code page.
  std::optional<int> Find(std::wstring_view name, bool ignore_case) const;

  /// How many entries the archive claims to have.
  int count = 0;

  /// Those of them that come before the first damaged record.
  std::vector<ListedEntry> entries;
};

}  // namespace qx::detail::zip
