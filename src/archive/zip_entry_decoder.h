#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "archive/zip_cipher.h"
#include "archive/zip_input.h"
#include "archive/zip_records.h"
#include "archive/zlib_stream.h"
#include "qxutil/archive/zip_types.h"

namespace qx::detail::zip {

/// Decrypts, inflates and verifies the data of one entry, a part at a time.
class EntryDecoder {
 public:
  /// `entry` is the directory's description of the data at `position`. `input` must outlive this.
  EntryDecoder(const Input& input, const LocalHeader& entry, uint64_t position);

  /// Comes before any Read(): kZipOk, kZipWrongPassword or kZipDataError.
  ZipResult Start(std::string_view password);

  /// Fills `buffer` and gives kZipMoreData, or puts the remaining() bytes in it and gives kZipOk if
  /// the whole entry was intact. Otherwise kZipDataError, after which it must not be called again.
  ZipResult Read(std::span<char> buffer);

  size_t remaining() const { return remaining_; }

 private:
  bool Refill();
  bool Fill(std::span<char> room);

  const Input& input_;
  const LocalHeader entry_;
  uint64_t position_;
  size_t unread_;     // Stored bytes from `position_` on.
  size_t remaining_;  // Bytes that the caller has yet to get.
  uint32_t crc_ = 0;
  std::optional<Cipher> cipher_;
  std::optional<Inflater> inflater_;
  std::array<char, kPieceSize> buffer_;
  std::string_view pending_;  // The unused part of `buffer_`, decrypted.
};

}  // namespace qx::detail::zip
