#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

namespace qx::detail {

/// A cursor over bytes that came from outside, which never reads beyond them.
///
/// A step that does not fit fails the reader for good: it and every later read give zero or
/// nothing. So a record is read field by field and tested once, before any field is trusted:
///
///     ByteReader reader(bytes);
///     const auto length = reader.ReadLittleEndian<uint16_t>();
///     const std::string_view name = reader.ReadText(length);
///     if (!reader.ok()) return std::nullopt;
///
/// The bytes are not copied, and must outlive the reader and the views that it returns.
class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  explicit ByteReader(std::string_view bytes) : ByteReader(bytes.data(), bytes.size()) {}
  ByteReader(const void* data, size_t size) : bytes_(static_cast<const uint8_t*>(data), size) {}

  /// False once any step has failed.
  bool ok() const { return ok_; }

  /// Fails the reader, for a caller that finds the content wrong. Nothing remains afterwards.
  void Fail() {
    ok_ = false;
    position_ = size();
  }

  size_t size() const { return bytes_.size(); }
  size_t position() const { return position_; }
  size_t remaining() const { return size() - position_; }

  /// Moves to an offset from the start, which may be the very end. Returns ok().
  bool Seek(size_t offset) {
    if (ok_ && offset <= size()) {
      position_ = offset;
    } else {
      Fail();
    }
    return ok_;
  }

  /// Moves forward. Returns ok().
  bool Skip(size_t count) {
    ReadBytes(count);
    return ok_;
  }

  /// The next `count` bytes, all or none.
  std::span<const uint8_t> ReadBytes(size_t count) {
    if (count > remaining()) {
      Fail();
      return {};
    }
    position_ += count;
    return bytes_.subspan(position_ - count, count);
  }

  /// The same as characters, NULs included.
  std::string_view ReadText(size_t count) {
    const std::span<const uint8_t> bytes = ReadBytes(count);
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
  }

  uint8_t ReadByte() { return ReadLittleEndian<uint8_t>(); }

  /// The next integer or floating-point number, at any alignment.
  template <class Number>
  Number ReadLittleEndian() {
    return ReadNumber<Number, std::endian::little>();
  }
  template <class Number>
  Number ReadBigEndian() {
    return ReadNumber<Number, std::endian::big>();
  }

 private:
  template <class Number, std::endian kOrder>
  Number ReadNumber() {
    static_assert(std::is_arithmetic_v<Number> && !std::is_same_v<Number, bool>);
    const std::span<const uint8_t> bytes = ReadBytes(sizeof(Number));
    if (bytes.empty()) return 0;
    std::array<uint8_t, sizeof(Number)> native;
    std::copy_n(bytes.begin(), native.size(), native.begin());
    if constexpr (kOrder != std::endian::native) std::ranges::reverse(native);
    return std::bit_cast<Number>(native);
  }

  std::span<const uint8_t> bytes_;
  size_t position_ = 0;
  bool ok_ = true;
};

}  // namespace qx::detail
