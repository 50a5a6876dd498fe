#pragma once

// A compact binary encoding in which every field carries a tag number and its type. A reader asks
// for fields by tag and steps over the others, so a record can gain fields without breaking older
// readers. Fields must be written, and read, in ascending order of tag.
//
//     rav::VexEncoder encoder;
//     encoder.writeInt32(300, /*tag=*/1);                      11 01 2C
//
//     rav::VexDecoder decoder(encoder.data(), encoder.length());
//     decoder.readInt32(value, /*tag=*/1, /*required=*/true);

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "qxutil/base/export.h"

namespace rav {

/// The base of all that the codec throws. Thrown itself for nesting deeper than 100 levels.
class QX_API VexException : public std::runtime_error {
 public:
  using runtime_error::runtime_error;
};

/// The base of those below. Thrown itself when the input ends early.
class QX_API VexDecodeException : public VexException {
 public:
  using VexException::VexException;
};

/// A field's type does not suit the reader, or is no type at all.
class QX_API VexDecodeMismatch : public VexDecodeException {
 public:
  using VexDecodeException::VexDecodeException;
};

/// A required field is absent.
class QX_API VexDecodeRequireNotExist : public VexDecodeException {
 public:
  using VexDecodeException::VexDecodeException;
};

/// A length or count is out of range, in reading or in writing.
class QX_API VexDecodeInvalidValue : public VexDecodeException {
 public:
  using VexDecodeException::VexDecodeException;
};

/// The base of every record.
class QX_API VexStructBase {
 public:
  /// The record's qualified name.
  virtual std::string structName() const;
  virtual ~VexStructBase() = default;

  /// 255 for a record that is not a field of another. It is never encoded.
  uint8_t headTag = 255;
};

/// A growing buffer of output bytes.
class QX_API BufferWriter {
 public:
  BufferWriter();

  /// What has been written. The next write may move it.
  const char* data() const { return bytes_.get(); }
  size_t length() const { return length_; }
  size_t capacity() const { return capacity_; }

  /// Called when the buffer is full, to make one of `capacity` bytes that already holds what the
  /// writer has written. The capacity asked for is twice the length needed, and at least 128.
  std::function<std::unique_ptr<char[]>(const BufferWriter& writer, size_t capacity)> reserve;

 protected:
  void append(std::string_view bytes);

 private:
  std::unique_ptr<char[]> bytes_;
  size_t length_ = 0;
  size_t capacity_ = 0;
};

/// Appends fields to its buffer.
class QX_API VexEncoder : public BufferWriter {
 public:
  /// Each takes the fewest bytes that hold the value.
  void writeChar(int8_t value, uint8_t tag);
  void writeShort(int16_t value, uint8_t tag);
  void writeInt32(int32_t value, uint8_t tag);

  /// Throws VexDecodeInvalidValue, and writes nothing, for more than 100 MiB.
  void writeString(std::string_view value, uint8_t tag);

  /// Throws VexDecodeInvalidValue, and writes nothing, for 2 GiB or more.
  void writeByteVector(const std::vector<char>& value, uint8_t tag);

 private:
  void writeHead(uint8_t type, uint8_t tag);

  template <class Integer>
  void writeBigEndian(Integer value);
};

/// A position in input bytes, which are not copied and must outlive it. It never reads outside
/// them: what would do so throws VexDecodeException.
class QX_API BufferCursor {
 public:
  BufferCursor(const void* data, size_t size) : data_(data), size_(size) {}

  size_t size() const { return size_; }
  size_t position() const { return position_; }

  /// Whether all is consumed. Throws if a skipped field has claimed more than there was.
  bool atEnd() const;

  /// Copies `length` bytes from `offset` beyond the position, and stays there.
  void peekBuf(void* destination, size_t length, size_t offset = 0) const;

  /// Copies the next `length` bytes, and moves past them.
  void readRaw(void* destination, size_t length);

 protected:
  /// As peekBuf() and readRaw(), without copying.
  std::string_view peekView(size_t length, size_t offset = 0) const;
  std::string_view readView(size_t length);

  /// Moves on unchecked.
  void skip(size_t length) { position_ += length; }

 private:
  const void* data_;
  size_t size_;
  size_t position_ = 0;
};

/// Reads fields from bytes that need not be trusted. After an exception, discard the decoder.
///
/// A field that is absent leaves `value` as it was, or throws VexDecodeRequireNotExist if it is
/// `required`. It also counts as absent if it lies behind the position, after the end of the
/// current struct, or after damage.
class QX_API VexDecoder : public BufferCursor {
 public:
  using BufferCursor::BufferCursor;

  /// Each takes an integer that was stored in no more bytes than `value` has.
  void readChar(int8_t& value, uint8_t tag, bool required);
  void readInt32(int32_t& value, uint8_t tag, bool required);
  void readInt64(int64_t& value, uint8_t tag, bool required);

  void readString(std::string& value, uint8_t tag, bool required);

  /// Takes raw bytes, or a list of 8-bit integers.
  void readByteVector(std::vector<char>& value, uint8_t tag, bool required);

  /// Steps over the body of a field of this type code, whose head has been consumed.
  void skipField(uint8_t type);

  /// Steps over the next field, head and body.
  void skipOneField();

  /// Steps over fields, up to and including the end of the current struct.
  void skipToStructEnd();

 private:
  struct Head;

  Head peekHead() const;
  Head readHead();
  std::optional<uint8_t> seekTag(uint8_t tag);

  std::string_view readBody(size_t length);
  template <class Integer>
  Integer readBigEndian();
  std::optional<int64_t> readInteger(uint8_t type, uint8_t widest_type);
  size_t readCount(uint8_t tag, uint8_t type);

  // `depth` counts the structs, lists and maps round the field.
  void skipBody(uint8_t type, int depth);
  void skipElements(uint8_t type, int depth);
  void skipMembers(int depth);
};

}  // namespace rav
