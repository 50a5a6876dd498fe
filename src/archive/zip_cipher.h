#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "archive/zip_records.h"

namespace qx::detail::zip {

/// ZIP's traditional stream cipher. One object serves one entry, in one direction.
class Cipher {
 public:
  /// An entry's encrypted data starts with this many bytes: random ones, then the CheckByte().
  static constexpr size_t kHeaderSize = 12;

  static char CheckByte(const LocalHeader& entry);

  explicit Cipher(std::string_view password);

  void Encrypt(std::span<char> bytes);
  void Decrypt(std::span<char> bytes);

 private:
  char Mask() const;
  void Absorb(char plain);

  uint32_t keys_[3] = {0x12345678, 0x23456789, 0x34567890};
};

}  // namespace qx::detail::zip
