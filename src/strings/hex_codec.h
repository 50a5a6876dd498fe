#pragma once

// Bytes to hexadecimal digits and back.

#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

namespace qx::detail {

enum class HexCase { kLower, kUpper };

/// The value, 0 to 15, of a hexadecimal digit of either case and width; -1 for anything else.
template <class Char>
constexpr int HexDigitValue(Char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

/// The byte that the first two characters of `text` stand for, if they are there and are digits.
constexpr std::optional<char> ReadHexByte(std::string_view text) {
  if (text.size() < 2) return std::nullopt;
  const int high = HexDigitValue(text[0]);
  const int low = HexDigitValue(text[1]);
  if (high < 0 || low < 0) return std::nullopt;
  return static_cast<char>(high << 4 | low);
}

/// Writes the two digits of `byte`, high half first, to a pointer or a std::back_inserter, and
/// returns the position after them.
template <class Output>
constexpr Output WriteHexByte(unsigned char byte, HexCase letters, Output out) {
  const char* const digits = letters == HexCase::kUpper ? "0123456789ABCDEF" : "0123456789abcdef";
  *out++ = digits[byte >> 4];
  *out++ = digits[byte & 0xF];
  return out;
}

inline void AppendHexByte(unsigned char byte, HexCase letters, std::string& out) {
  WriteHexByte(byte, letters, std::back_inserter(out));
}

/// Two digits for each of the `size` bytes at `data`.
std::string EncodeHex(const void* data, size_t size, HexCase letters);

/// The bytes that the leading pairs of digits stand for: decoding ends at the first pair with
/// anything else in it, or at an odd last character. All of `hex` was good if the result has
/// exactly half its size.
std::string DecodeHex(std::string_view hex);

}  // namespace qx::detail
