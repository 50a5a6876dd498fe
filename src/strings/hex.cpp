#include "qxutil/strings/hex.h"

#include <algorithm>

#include "qxutil/base/logging.h"
#include "strings/hex_codec.h"

using qx::detail::DecodeHex;
using qx::detail::EncodeHex;
using qx::detail::HexCase;

namespace qx {

std::string HexEncode(const void* bytes, size_t size) {
  return EncodeHex(bytes, size, HexCase::kUpper);
}

std::string BinaryToHexString(const std::string& data) {
  return BinaryToHexString(data.data(), data.size());
}

std::string BinaryToHexString(const void* data, size_t length) {
  return EncodeHex(data, length, HexCase::kLower);
}

void BinaryToHexString(const void* data, size_t length, std::string& out) {
  out = BinaryToHexString(data, length);
}

bool HexStringToBytes(const std::string& input, std::vector<uint8_t>* output) {
  DCHECK(output->empty());
  if (input.empty() || input.size() % 2 != 0) return false;
  const std::string bytes = DecodeHex(input);
  output->insert(output->end(), bytes.begin(), bytes.end());
  return bytes.size() == input.size() / 2;
}

std::string HexStringToBinary(const std::string& hex) { return DecodeHex(hex); }

int HexStringToBinary(const char* hex, size_t length, std::string& out) {
  out = DecodeHex({hex, length});
  return static_cast<int>(out.size());
}

char HexCharToInt8(char c) { return static_cast<char>(detail::HexDigitValue(c)); }

}  // namespace qx

namespace fw::string_util {

std::string BinaryToHexString(const std::string& data) { return qx::BinaryToHexString(data); }

std::string BinaryToHexString(const void* data, size_t length) {
  return qx::BinaryToHexString(data, length);
}

void BinaryToHexString(const void* data, size_t length, std::string& out) {
  qx::BinaryToHexString(data, length, out);
}

std::string HexStringToBinary(const std::string& hex) { return qx::HexStringToBinary(hex); }

int HexStringToBinary(const char* hex, size_t length, std::string& out) {
  return qx::HexStringToBinary(hex, length, out);
}

char HexCharToInt8(char c) { return qx::HexCharToInt8(c); }

}  // namespace fw::string_util

namespace fw::convert_util {

int asc2hex(unsigned char* out, const char* hex, unsigned int count) {
  if (!hex || count == 0 || count % 2 != 0 || *hex == '\0') return 0;
  const unsigned size = count / 2;
  if (out) {
    const std::string bytes = DecodeHex({hex, count});
    std::ranges::copy(bytes, out);
    if (bytes.size() != size) return 0;
  }
  return static_cast<int>(size);
}

void hex2asc(char* out, unsigned char* data, int count) {
  const std::string hex = EncodeHex(data, std::max(count, 0), HexCase::kUpper);
  std::copy_n(hex.c_str(), hex.size() + 1, out);
}

}  // namespace fw::convert_util
