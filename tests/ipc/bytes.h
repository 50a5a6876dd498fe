#pragma once

#include <sstream>
#include <string>

#include "qxutil/ipc/codec.h"

/// "1C 2C" as two bytes.
inline std::string Bytes(const std::string& hex) {
  std::string bytes;
  std::istringstream digits(hex);
  for (int byte = 0; digits >> std::hex >> byte;) bytes += static_cast<char>(byte);
  return bytes;
}

inline std::string Written(const rav::BufferWriter& writer) {
  return {writer.data(), writer.length()};
}
