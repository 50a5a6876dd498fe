#include "db/position_compression.h"

#include <algorithm>
#include <cstdint>

#include "base/byte_reader.h"
#include "base/byte_writer.h"

namespace qx::detail {
namespace {

constexpr size_t kBlockSize = 8;
constexpr size_t kRunMarkSize = 4;
constexpr uint32_t kInvertedBit = 0x8000'0000;

size_t LeadingRunLength(std::string_view bytes) {
  return std::min(bytes.find_first_not_of(bytes.front()), bytes.size());
}

// Calls `visit(byte, copies)` for each stretch of the key, in order. `copies` may be 0.
template <class Visitor>
void ForEachStretch(std::string_view compressed, Visitor visit) {
  ByteReader reader(compressed);
  while (reader.remaining() > 0) {
    const std::string_view block = reader.ReadText(std::min(kBlockSize, reader.remaining()));
    if (block.size() == kBlockSize && LeadingRunLength(block) >= kRunMarkSize) {
      const auto length = ByteReader(block.substr(kRunMarkSize)).ReadBigEndian<uint32_t>();
      visit(block.front(), length & kInvertedBit ? ~length : length);
    } else {
      for (const char byte : block) visit(byte, 1);
    }
  }
}

}  // namespace

std::string CompressPositionKey(std::string_view key) {
  std::string compressed;
  while (!key.empty()) {
    const size_t run = LeadingRunLength(key);
    if (run < kRunMarkSize) {
      const std::string_view literal = key.substr(0, kBlockSize);
      compressed += literal;
      key.remove_prefix(literal.size());
      continue;
    }
    // Where a greater byte follows, the longer run is the lesser key: so that length is inverted.
    const bool rises = run < key.size() && std::char_traits<char>::lt(key.front(), key[run]);
    compressed.append(kRunMarkSize, key.front());
    const auto length = BigEndianBytes(static_cast<uint32_t>(rises ? ~run : run));
    compressed.append(length.data(), length.size());
    key.remove_prefix(run);
  }
  return compressed;
}

size_t PositionKeyLength(std::string_view compressed) {
  size_t length = 0;
  ForEachStretch(compressed, [&](char, size_t copies) { length += copies; });
  return length;
}

std::string ExpandPositionKey(std::string_view compressed, size_t start, size_t count) {
  std::string key;
  ForEachStretch(compressed, [&](char byte, size_t copies) {
    const size_t skipped = std::min(start, copies);
    start -= skipped;
    key.append(std::min(copies - skipped, count - key.size()), byte);
  });
  return key;
}

}  // namespace qx::detail
