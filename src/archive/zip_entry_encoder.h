#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "archive/zip_cipher.h"
#include "archive/zip_output.h"
#include "archive/zip_records.h"
#include "archive/zip_source.h"
#include "archive/zlib_stream.h"

namespace qx::detail::zip {

/// Deflates, encrypts and appends the data of one entry after another.
class EntryEncoder {
 public:
  /// `output` must outlive this.
  explicit EntryEncoder(Output& output) : output_(output) {}

  /// Appends all of `source` as the method and flags of `entry` say, and sets `written`.
  ZipResult Write(Source& source, const LocalHeader& entry, std::string_view password,
                  DataDescriptor& written);

 private:
  ZipResult StartCipher(const LocalHeader& entry, std::string_view password);
  ZipResult Deflate(std::string_view piece);
  ZipResult Emit(std::span<char> bytes);

  Output& output_;
  std::optional<Cipher> cipher_;
  std::optional<Deflater> deflater_;  // Costly to make, so kept for the next entry.
  std::array<char, kPieceSize> plain_;
  std::array<char, kPieceSize> deflated_;
};

}  // namespace qx::detail::zip
