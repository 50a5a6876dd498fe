#include "archive/zip_entry_decoder.h"

#include <algorithm>

namespace qx::detail::zip {

EntryDecoder::EntryDecoder(const Input& input, const LocalHeader& entry, uint64_t position)
    : input_(input),
      entry_(entry),
      position_(position),
      unread_(entry.data.compressed_size),
      remaining_(entry.data.size) {
  if (entry.method == kDeflated) inflater_.emplace();
}

ZipResult EntryDecoder::Start(std::string_view password) {
  if ((entry_.flags & kEncryptedFlag) == 0) return kZipOk;
  cipher_.emplace(password);
  if (!Refill() || pending_.size() < Cipher::kHeaderSize) return kZipDataError;
  const char check_byte = pending_[Cipher::kHeaderSize - 1];
  pending_.remove_prefix(Cipher::kHeaderSize);
  return check_byte == Cipher::CheckByte(entry_) ? kZipOk : kZipWrongPassword;
}

ZipResult EntryDecoder::Read(std::span<char> buffer) {
  const std::span<char> part = buffer.first(std::min(buffer.size(), remaining_));
  if (!Fill(part)) return kZipDataError;
  crc_ = ExtendCrc(crc_, {part.data(), part.size()});
  remaining_ -= part.size();
  if (remaining_ == 0) return crc_ == entry_.data.crc ? kZipOk : kZipDataError;
  // Asking for another call with no room would make the caller's loop endless.
  return part.empty() ? kZipDataError : kZipMoreData;
}

// Leaves `pending_` empty once all the stored bytes have been read.
bool EntryDecoder::Refill() {
  const std::span<char> piece(buffer_.data(), std::min(buffer_.size(), unread_));
  if (!input_.Read(position_, piece)) return false;
  position_ += piece.size();
  unread_ -= piece.size();
  if (cipher_) cipher_->Decrypt(piece);
  pending_ = {piece.data(), piece.size()};
  return true;
}

bool EntryDecoder::Fill(std::span<char> room) {
  while (!room.empty()) {
    if (pending_.empty() && !Refill()) return false;
    if (inflater_) {
      // Even with no input left, the inflater may still hold output.
      const Inflater::Status status = inflater_->Run(pending_, room);
      if (status == Inflater::Status::kFailed) return false;
      if (status == Inflater::Status::kEnded) return room.empty();
    } else {
      const size_t count = pending_.copy(room.data(), room.size());
      if (count == 0) return false;
      pending_.remove_prefix(count);
      room = room.subspan(count);
    }
  }
  return true;
}

}  // namespace qx::detail::zip
