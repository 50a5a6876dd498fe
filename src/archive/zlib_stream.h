#pragma once

// zlib's raw deflate streams and its CRC-32, in terms of views.

#define ZLIB_CONST
#include <zlib.h>

#include <cstdint>
#include <new>
#include <span>
#include <string_view>

namespace qx::detail::zip {

/// The CRC-32 of the bytes that gave `crc`, followed by `bytes`.
inline uint32_t ExtendCrc(uint32_t crc, std::string_view bytes) {
  // zlib takes a null pointer as a request to start afresh.
  if (bytes.empty()) return crc;
  return ::crc32_z(crc, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
}

/// zlib keeps the address of a stream, so these can be neither copied nor moved.
class ZlibStream {
 public:
  enum class Status { kGoingOn, kEnded, kFailed };

  ZlibStream(const ZlibStream&) = delete;
  ZlibStream& operator=(const ZlibStream&) = delete;

 protected:
  static constexpr int kRawWindowBits = -MAX_WBITS;

  ZlibStream() = default;
  ~ZlibStream() = default;

  Status Step(int (*code)(z_stream*, int), int flush, std::string_view& input,
              std::span<char>& room) {
    stream_.next_in = reinterpret_cast<const Bytef*>(input.data());
    stream_.avail_in = static_cast<uInt>(input.size());
    stream_.next_out = reinterpret_cast<Bytef*>(room.data());
    stream_.avail_out = static_cast<uInt>(room.size());
    const int status = code(&stream_, flush);
    input.remove_prefix(input.size() - stream_.avail_in);
    room = room.last(stream_.avail_out);
    if (status == Z_STREAM_END) return Status::kEnded;
    return status == Z_OK ? Status::kGoingOn : Status::kFailed;
  }

  z_stream stream_ = {};
};

class Inflater : public ZlibStream {
 public:
  Inflater() {
    if (inflateInit2(&stream_, kRawWindowBits) != Z_OK) throw std::bad_alloc();
  }
  ~Inflater() { ::inflateEnd(&stream_); }

  /// Takes what it uses off the front of `input` and of `room`. Making no progress is a failure.
  Status Run(std::string_view& input, std::span<char>& room) {
    return Step(::inflate, Z_SYNC_FLUSH, input, room);
  }
};

class Deflater : public ZlibStream {
 public:
  Deflater() {
    if (deflateInit2(&stream_, kLevel, Z_DEFLATED, kRawWindowBits, kMemoryLevel,
                     Z_DEFAULT_STRATEGY) != Z_OK) {
      throw std::bad_alloc();
    }
  }
  ~Deflater() { ::deflateEnd(&stream_); }

  /// Begins another stream.
  void Reset() { ::deflateReset(&stream_); }

  /// As Inflater::Run(). Empty `input` says that there is no more: repeat that until kEnded.
  Status Run(std::string_view& input, std::span<char>& room) {
    return Step(::deflate, input.empty() ? Z_FINISH : Z_NO_FLUSH, input, room);
  }

 private:
  static constexpr int kLevel = 8;
  static constexpr int kMemoryLevel = 8;
};

}  // namespace qx::detail::zip
