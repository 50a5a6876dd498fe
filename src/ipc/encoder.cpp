#include <algorithm>
#include <utility>

#include "base/byte_writer.h"
#include "ipc/wire_format.h"
#include "qxutil/ipc/codec.h"
#include "qxutil/strings/string_printf.h"

namespace rav {
namespace {

namespace wire = qx::detail::wire;

constexpr size_t kMinCapacity = 128;

std::unique_ptr<char[]> CopyToNewBuffer(const BufferWriter& writer, size_t capacity) {
  auto bytes = std::make_unique_for_overwrite<char[]>(capacity);
  std::copy_n(writer.data(), writer.length(), bytes.get());
  return bytes;
}

}  // namespace

std::string VexStructBase::structName() const { return "rav::VexStructBase"; }

BufferWriter::BufferWriter() : reserve(CopyToNewBuffer) {}

void BufferWriter::append(std::string_view bytes) {
  const size_t needed = length_ + bytes.size();
  if (needed > capacity_) {
    const size_t capacity = std::max(kMinCapacity, 2 * needed);
    bytes_ = reserve(*this, capacity);
    capacity_ = capacity;
  }
  std::ranges::copy(bytes, bytes_.get() + length_);
  length_ = needed;
}

template <class Integer>
void VexEncoder::writeBigEndian(Integer value) {
  const auto bytes = qx::detail::BigEndianBytes(value);
  append({bytes.data(), bytes.size()});
}

void VexEncoder::writeHead(uint8_t type, uint8_t tag) {
  writeBigEndian<uint8_t>(std::min(tag, wire::kTagFollows) << wire::kTagShift | type);
  if (tag >= wire::kTagFollows) writeBigEndian(tag);
}

void VexEncoder::writeChar(int8_t value, uint8_t tag) {
  if (value == 0) return writeHead(wire::kZero, tag);
  writeHead(wire::kInt8, tag);
  writeBigEndian(value);
}

void VexEncoder::writeShort(int16_t value, uint8_t tag) {
  if (std::in_range<int8_t>(value)) return writeChar(static_cast<int8_t>(value), tag);
  writeHead(wire::kInt16, tag);
  writeBigEndian(value);
}

void VexEncoder::writeInt32(int32_t value, uint8_t tag) {
  if (std::in_range<int16_t>(value)) return writeShort(static_cast<int16_t>(value), tag);
  writeHead(wire::kInt32, tag);
  writeBigEndian(value);
}

void VexEncoder::writeString(std::string_view value, uint8_t tag) {
  if (value.size() > wire::kMaxStringLength) {
    throw VexDecodeInvalidValue(
        qx::StringPrintf("invalid string size, tag: %d, size: %zu", tag, value.size()));
  }
  if (std::in_range<uint8_t>(value.size())) {
    writeHead(wire::kShortString, tag);
    writeBigEndian(static_cast<uint8_t>(value.size()));
  } else {
    writeHead(wire::kLongString, tag);
    writeBigEndian(static_cast<uint32_t>(value.size()));
  }
  append(value);
}

void VexEncoder::writeByteVector(const std::vector<char>& value, uint8_t tag) {
  if (!std::in_range<int32_t>(value.size())) {
    throw VexDecodeInvalidValue(
        qx::StringPrintf("invalid size, tag: %d, size: %zu", tag, value.size()));
  }
  writeHead(wire::kBytes, tag);
  writeHead(wire::kInt8, wire::kInnerTag);
  writeInt32(static_cast<int32_t>(value.size()), wire::kInnerTag);
  append({value.data(), value.size()});
}

}  // namespace rav
