#pragma once

// Walking text in a double-byte encoding (GBK, GB2312, BIG5). A trail byte can look like ASCII or
// like a lead byte, so characters can only be told apart by walking from the start.

#include <cstddef>
#include <string_view>

namespace qx::detail {

/// The byte values from `first` to `last`, both included.
struct ByteRange {
  unsigned char first;
  unsigned char last;

  constexpr bool Contains(unsigned char byte) const { return byte >= first && byte <= last; }
};

inline constexpr ByteRange kGbkLeadBytes{0x81, 0xFE};
inline constexpr ByteRange kGb2312TrailBytes{0xA1, 0xFE};
/// The trail bytes of GBK and BIG5 that are also ASCII characters.
inline constexpr ByteRange kAsciiTrailBytes{0x40, 0x7E};

/// The size of the character that begins with `byte`: every byte outside ASCII opens a pair.
constexpr size_t DoubleByteCharacterSize(unsigned char byte) { return byte < 0x80 ? 1 : 2; }

/// The longest start of `text` that has at most `max_size` bytes and cuts no character in half.
/// A text that fits comes back whole.
constexpr std::string_view TruncateDoubleByteText(std::string_view text, size_t max_size) {
  if (text.size() <= max_size) return text;
  size_t size = 0;
  while (size + DoubleByteCharacterSize(text[size]) <= max_size) {
    size += DoubleByteCharacterSize(text[size]);
  }
  return text.substr(0, size);
}

}  // namespace qx::detail
