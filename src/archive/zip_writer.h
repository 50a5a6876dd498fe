#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "archive/zip_entry_encoder.h"
#include "archive/zip_output.h"
#include "archive/zip_source.h"
#include "qxutil/archive/zip_types.h"

namespace qx::detail::zip {

/// What a writing handle owns. qxutil/archive/zip_writing.h describes the operations.
class Writer {
 public:
  Writer(Output output, std::string_view password);
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  /// Why no entry of this name can be added, whatever its source; kZipOk if one can.
  ZipResult CheckAddition(std::wstring_view name) const;

  /// Needs a CheckAddition() that passed.
  ZipResult Add(std::wstring_view name, Source source);

  /// Writes the directory and says how that went. The archive is ended even if it failed, so later
  /// calls give kZipOk.
  ZipResult End();

  /// Ends the archive if it has not been, and closes its file.
  ZipResult Close();

  const Output& output() const { return output_; }

 private:
  ZipResult WriteEntry(Source& source, const std::string& name, LocalHeader& header);
  ZipResult WriteDirectory();

  Output output_;
  EntryEncoder encoder_{output_};
  const std::string password_;
  std::string directory_;  // The finished records of the entries so far.
  uint16_t count_ = 0;
  bool ended_ = false;
};

}  // namespace qx::detail::zip
