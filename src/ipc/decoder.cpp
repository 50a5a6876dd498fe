// Callers may match the exceptions' texts, so their uneven wording and fixed numbers stay.

#include <algorithm>
#include <utility>

#include "base/byte_reader.h"
#include "ipc/wire_format.h"
#include "qxutil/ipc/codec.h"
#include "qxutil/strings/string_printf.h"

namespace rav {
namespace {

namespace wire = qx::detail::wire;
using qx::StringPrintf;
using qx::detail::ByteReader;

constexpr int kMaxDepth = 100;

[[noreturn]] void ThrowOverflow(const char* operation, size_t size) {
  throw VexDecodeException(StringPrintf("buffer overflow when %s, over %zu.", operation, size));
}

[[noreturn]] void ThrowAbsent(uint8_t tag, const char* ending) {
  throw VexDecodeRequireNotExist(StringPrintf("require field not exist, tag: %d%s", tag, ending));
}

// Skipping recurses, so without a limit a short message could overflow the stack.
int OneDeeper(int depth) {
  if (depth == kMaxDepth) {
    throw VexException(StringPrintf("nesting too deep, over %d.", kMaxDepth));
  }
  return depth + 1;
}

}  // namespace

bool BufferCursor::atEnd() const {
  if (position_ > size_) ThrowOverflow("skip", size_);
  return position_ == size_;
}

std::string_view BufferCursor::peekView(size_t length, size_t offset) const {
  ByteReader reader(data_, size_);
  reader.Seek(position_);
  reader.Skip(offset);
  const std::string_view bytes = reader.ReadText(length);
  if (!reader.ok()) ThrowOverflow("peekBuf", size_);
  return bytes;
}

std::string_view BufferCursor::readView(size_t length) {
  if (position_ > size_ || length > size_ - position_) ThrowOverflow("skip", size_);
  const std::string_view bytes = peekView(length);
  skip(length);
  return bytes;
}

void BufferCursor::peekBuf(void* destination, size_t length, size_t offset) const {
  std::ranges::copy(peekView(length, offset), static_cast<char*>(destination));
}

void BufferCursor::readRaw(void* destination, size_t length) {
  std::ranges::copy(readView(length), static_cast<char*>(destination));
}

struct VexDecoder::Head {
  uint8_t type;
  uint8_t tag;
  size_t length;
};

VexDecoder::Head VexDecoder::peekHead() const {
  const uint8_t first = peekView(1).front();
  const uint8_t type = first & wire::kLowBits;
  const uint8_t tag = first >> wire::kTagShift;
  if (tag != wire::kTagFollows) return {type, tag, 1};
  return {type, static_cast<uint8_t>(peekView(2).back()), 2};
}

VexDecoder::Head VexDecoder::readHead() {
  const Head head = peekHead();
  skip(head.length);
  return head;
}

// Moves to the field's body and gives its type; nothing if the field is absent.
std::optional<uint8_t> VexDecoder::seekTag(uint8_t tag) {
  try {
    while (!atEnd()) {
      const Head head = peekHead();
      if (head.type == wire::kStructEnd || head.tag > tag) break;
      skip(head.length);
      if (head.tag == tag) return head.type;
      skipField(head.type);
    }
  } catch (const VexDecodeException&) {
    // Damage in a field that nobody asks for costs only the optional fields after it.
  }
  return std::nullopt;
}

std::string_view VexDecoder::readBody(size_t length) {
  const std::string_view bytes = peekView(length);
  skip(length);
  return bytes;
}

template <class Integer>
Integer VexDecoder::readBigEndian() {
  return ByteReader(readBody(sizeof(Integer))).ReadBigEndian<Integer>();
}

// The body of an integer field; nothing if `type` is no integer, or a wider one than `widest_type`.
std::optional<int64_t> VexDecoder::readInteger(uint8_t type, uint8_t widest_type) {
  if (type == wire::kZero) return 0;
  if (type > widest_type) return std::nullopt;
  switch (type) {
    case wire::kInt8:
      return readBigEndian<int8_t>();
    case wire::kInt16:
      return readBigEndian<int16_t>();
    case wire::kInt32:
      return readBigEndian<int32_t>();
    default:
      return readBigEndian<int64_t>();
  }
}

void VexDecoder::readChar(int8_t& value, uint8_t tag, bool required) {
  if (const auto type = seekTag(tag)) {
    const auto number = readInteger(*type, wire::kInt8);
    if (!number) {
      throw VexDecodeMismatch(StringPrintf(
          "read 'Char' type mismatch, tag: %d, headTag: %d, get type: %d.", tag, tag, *type));
    }
    value = static_cast<int8_t>(*number);
  } else if (required) {
    ThrowAbsent(tag, ", headTag: 0.");
  }
}

void VexDecoder::readInt32(int32_t& value, uint8_t tag, bool required) {
  if (const auto type = seekTag(tag)) {
    const auto number = readInteger(*type, wire::kInt32);
    if (!number) {
      throw VexDecodeMismatch(
          StringPrintf("read 'Int32' type mismatch, tag: %d, get type: %d.", tag, *type));
    }
    value = static_cast<int32_t>(*number);
  } else if (required) {
    ThrowAbsent(tag, " headType: 1, headTag: 1");
  }
}

void VexDecoder::readInt64(int64_t& value, uint8_t tag, bool required) {
  if (const auto type = seekTag(tag)) {
    const auto number = readInteger(*type, wire::kInt64);
    if (!number) {
      throw VexDecodeMismatch(StringPrintf(
          "read 'Int64' type mismatch, tag: %d, headTag: %d, get type: %d.", tag, tag, *type));
    }
    value = *number;
  } else if (required) {
    ThrowAbsent(tag, ", headTag: 0");
  }
}

void VexDecoder::readString(std::string& value, uint8_t tag, bool required) {
  const auto type = seekTag(tag);
  if (!type) {
    if (required) ThrowAbsent(tag, "");
  } else if (type == wire::kShortString) {
    value = readBody(readBigEndian<uint8_t>());
  } else if (type == wire::kLongString) {
    const auto length = readBigEndian<uint32_t>();
    if (length > wire::kMaxStringLength) {
      throw VexDecodeInvalidValue(
          StringPrintf("invalid string size, tag: %d, size: %d, headTag: %d", tag,
                       static_cast<int32_t>(length), tag));
    }
    value = readBody(length);
  } else {
    throw VexDecodeMismatch(StringPrintf(
        "read 'string' type mismatch, tag: %d, get type: %d, tag: %d.", tag, *type, tag));
  }
}

// Every element takes at least a byte, so the input's size bounds what a count may allocate.
size_t VexDecoder::readCount(uint8_t tag, uint8_t type) {
  int64_t count = 0;
  readInt64(count, wire::kInnerTag, /*required=*/true);
  if (count < 0 || std::cmp_greater(count, size())) {
    throw VexDecodeInvalidValue(StringPrintf("invalid size, tag: %d, type: %d, %ssize: %lld", tag,
                                             type, type == wire::kBytes ? "0, " : "", count));
  }
  return static_cast<size_t>(count);
}

void VexDecoder::readByteVector(std::vector<char>& value, uint8_t tag, bool required) {
  const auto type = seekTag(tag);
  if (!type) {
    if (required) ThrowAbsent(tag, ", headTag: 0");
  } else if (type == wire::kList) {
    value.resize(readCount(tag, *type));
    for (char& byte : value) {
      int8_t element = 0;
      readChar(element, wire::kInnerTag, /*required=*/true);
      byte = element;
    }
  } else if (type == wire::kBytes) {
    const Head element = readHead();
    if (element.type != wire::kInt8) {
      throw VexDecodeMismatch(
          StringPrintf("type mismatch, tag: %d, type: %d, %d, headTag: %d, hheadTag: %d", tag,
                       *type, element.type, tag, element.tag));
    }
    const std::string_view bytes = readView(readCount(tag, *type));
    value.assign(bytes.begin(), bytes.end());
  } else {
    throw VexDecodeMismatch(StringPrintf("type mismatch, tag: %d, type: %d", tag, *type));
  }
}

void VexDecoder::skipField(uint8_t type) { skipBody(type, 0); }

void VexDecoder::skipOneField() { skipField(readHead().type); }

void VexDecoder::skipToStructEnd() { skipField(wire::kStructBegin); }

void VexDecoder::skipBody(uint8_t type, int depth) {
  switch (type) {
    case wire::kStructEnd:
    case wire::kZero:
      return;
    case wire::kInt8:
      return skip(1);
    case wire::kInt16:
      return skip(2);
    case wire::kInt32:
    case wire::kFixed4:
      return skip(4);
    case wire::kInt64:
    case wire::kFixed8:
      return skip(8);
    case wire::kShortString:
      return skip(readBigEndian<uint8_t>());
    case wire::kLongString:
      return skip(readBigEndian<uint32_t>());
    case wire::kPacked:
      return skip(readBigEndian<uint8_t>() & wire::kLowBits);
    case wire::kMap:
    case wire::kList:
      return skipElements(type, OneDeeper(depth));
    case wire::kStructBegin:
      return skipMembers(OneDeeper(depth));
    case wire::kBytes:
      if (const Head element = readHead(); element.type != wire::kInt8) {
        throw VexDecodeMismatch(
            StringPrintf("skipField with invalid type, type value: %d, %d, headTag: %d.", type,
                         element.type, element.tag));
      }
      return skip(readCount(wire::kInnerTag, type));
    default:
      throw VexDecodeMismatch(StringPrintf("skipField with invalid type, type value:%d.", type));
  }
}

void VexDecoder::skipElements(uint8_t type, int depth) {
  const size_t fields = readCount(wire::kInnerTag, type) * (type == wire::kMap ? 2 : 1);
  for (size_t i = 0; i < fields; ++i) skipBody(readHead().type, depth);
}

void VexDecoder::skipMembers(int depth) {
  for (Head head = readHead(); head.type != wire::kStructEnd; head = readHead()) {
    skipBody(head.type, depth);
  }
}

}  // namespace rav
