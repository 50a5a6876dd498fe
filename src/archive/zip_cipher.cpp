#include "archive/zip_cipher.h"

#include <zlib.h>

namespace qx::detail::zip {
namespace {

constexpr uint32_t kKeyMultiplier = 134775813;

// One byte of CRC-32, without the inversions at its start and end.
uint32_t CrcStep(uint32_t crc, uint8_t byte) {
  static const z_crc_t* const table = ::get_crc_table();
  return table[static_cast<uint8_t>(crc ^ byte)] ^ crc >> 8;
}

}  // namespace

char Cipher::CheckByte(const LocalHeader& entry) {
  // Whoever needs a descriptor does not yet know the CRC.
  const bool has_descriptor = (entry.flags & kDescriptorFlag) != 0;
  return static_cast<char>(has_descriptor ? entry.modified.time >> 8 : entry.data.crc >> 24);
}

Cipher::Cipher(std::string_view password) {
  for (const char c : password) Absorb(c);
}

void Cipher::Encrypt(std::span<char> bytes) {
  for (char& byte : bytes) {
    const char plain = byte;
    byte ^= Mask();
    Absorb(plain);
  }
}

void Cipher::Decrypt(std::span<char> bytes) {
  for (char& byte : bytes) {
    byte ^= Mask();
    Absorb(byte);
  }
}

char Cipher::Mask() const {
  const uint32_t seed = keys_[2] | 2;
  return static_cast<char>(seed * (seed ^ 1) >> 8);
}

void Cipher::Absorb(char plain) {
  keys_[0] = CrcStep(keys_[0], plain);
  keys_[1] = (keys_[1] + static_cast<uint8_t>(keys_[0])) * kKeyMultiplier + 1;
  keys_[2] = CrcStep(keys_[2], keys_[1] >> 24);
}

}  // namespace qx::detail::zip
