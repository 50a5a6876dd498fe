#include "archive/zip_entry_encoder.h"

#include <ntsecapi.h>

#include <utility>

namespace qx::detail::zip {

ZipResult EntryEncoder::Write(Source& source, const LocalHeader& entry, std::string_view password,
                              DataDescriptor& written) {
  const uint64_t start = output_.size();
  if (const ZipResult failure = StartCipher(entry, password)) return failure;
  const bool deflate = entry.method == kDeflated;
  if (deflate) (deflater_ ? *deflater_ : deflater_.emplace()).Reset();

  uint32_t crc = 0;
  for (uint64_t size = 0;;) {
    const std::optional<size_t> count = source.Read(plain_);
    if (!count) return kZipWriteFailed;
    const std::string_view piece(plain_.data(), *count);
    crc = ExtendCrc(crc, piece);
    size += piece.size();
    if (const ZipResult failure = deflate ? Deflate(piece) : Emit({plain_.data(), *count})) {
      return failure;
    }

    const uint64_t compressed_size = output_.size() - start;
    if (!std::in_range<uint32_t>(size) || !std::in_range<uint32_t>(compressed_size)) {
      return kZipWriteFailed;
    }
    if (piece.empty()) {
      written = {crc, static_cast<uint32_t>(compressed_size), static_cast<uint32_t>(size)};
      return kZipOk;
    }
  }
}

ZipResult EntryEncoder::StartCipher(const LocalHeader& entry, std::string_view password) {
  cipher_.reset();
  if ((entry.flags & kEncryptedFlag) == 0) return kZipOk;
  std::array<char, Cipher::kHeaderSize> header;
  if (!::RtlGenRandom(header.data(), header.size())) return kZipDataError;
  header.back() = Cipher::CheckByte(entry);
  cipher_.emplace(password);
  return Emit(header);
}

// An empty piece ends the stream.
ZipResult EntryEncoder::Deflate(std::string_view piece) {
  const bool is_last = piece.empty();
  Deflater::Status status;
  do {
    std::span<char> room = deflated_;
    status = deflater_->Run(piece, room);
    if (status == Deflater::Status::kFailed) return kZipDataError;
    if (const ZipResult failure = Emit({deflated_.data(), room.data()})) return failure;
  } while (is_last ? status != Deflater::Status::kEnded : !piece.empty());
  return kZipOk;
}

ZipResult EntryEncoder::Emit(std::span<char> bytes) {
  if (cipher_) cipher_->Encrypt(bytes);
  return output_.Append({bytes.data(), bytes.size()});
}

}  // namespace qx::detail::zip
