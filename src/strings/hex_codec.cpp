#include "strings/hex_codec.h"

#include <span>

namespace qx::detail {

std::string EncodeHex(const void* data, size_t size, HexCase letters) {
  std::string hex;
  hex.reserve(2 * size);
  for (const unsigned char byte : std::span(static_cast<const unsigned char*>(data), size)) {
    AppendHexByte(byte, letters, hex);
  }
  return hex;
}

std::string DecodeHex(std::string_view hex) {
  std::string bytes;
  bytes.reserve(hex.size() / 2);
  for (; const std::optional<char> byte = ReadHexByte(hex); hex.remove_prefix(2)) bytes += *byte;
  return bytes;
}

}  // namespace qx::detail
