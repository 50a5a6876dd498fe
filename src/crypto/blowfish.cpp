#include "qxutil/crypto/blowfish.h"

#include <bit>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <span>

#include "crypto/blowfish_sizes.h"
#include "qxutil/crypto/blowfish_modes.h"

namespace {

using qx::detail::kBlowfishMaxKeyLength;

using Boxes = unsigned int[4][256];

constexpr int kRounds = 16;

unsigned int F(const Boxes& boxes, unsigned int x) {
  const auto entry = [&](int box) { return boxes[box][(x >> (24 - 8 * box)) & 0xFF]; };
  return ((entry(0) + entry(1)) ^ entry(2)) + entry(3);
}

// Deciphering is enciphering with `subkeys` running backwards.
template <class Iterator>
void RunRounds(const Boxes& boxes, Iterator subkeys, unsigned long* left, unsigned long* right) {
  unsigned int l = *left;
  unsigned int r = *right;
  // Two rounds a turn, so that the halves need not change places.
  for (int round = 0; round < kRounds; round += 2) {
    l ^= subkeys[round];
    r ^= F(boxes, l) ^ subkeys[round + 1];
    l ^= F(boxes, r);
  }
  *left = r ^ subkeys[kRounds + 1];
  *right = l ^ subkeys[kRounds];
}

template <class Cipher>
bool TransformBlocks(unsigned char* data, size_t length, Cipher cipher) {
  // Stored data has its halves little-endian.
  static_assert(std::endian::native == std::endian::little);
  unsigned long halves[2];
  if (length % sizeof(halves) != 0) return false;
  for (size_t at = 0; at < length; at += sizeof(halves)) {
    std::memcpy(halves, data + at, sizeof(halves));
    cipher(&halves[0], &halves[1]);
    std::memcpy(data + at, halves, sizeof(halves));
  }
  return true;
}

}  // namespace

CBlowfish::CBlowfish() {
  std::memcpy(PArray, CBlowFish::scm_auiInitP, sizeof(PArray));
  std::memcpy(SBoxes, CBlowFish::scm_auiInitS, sizeof(SBoxes));
}

CBlowfish::CBlowfish(const unsigned char* key, short keyLength) : CBlowfish() {
  InitializeBlowfish(key, keyLength);
}

void CBlowfish::InitializeBlowfish(const unsigned char* key, short keyLength) {
  if (keyLength < 1) return;

  static_assert(kBlowfishMaxKeyLength == sizeof(PArray));
  for (size_t i = 0; i < kBlowfishMaxKeyLength; ++i) {
    PArray[i / 4] ^= static_cast<unsigned int>(key[i % keyLength]) << (24 - 8 * (i % 4));
  }

  unsigned long left = 0;
  unsigned long right = 0;
  const auto refill = [&](std::span<unsigned int> table) {
    for (size_t i = 0; i < table.size(); i += 2) {
      Blowfish_encipher(&left, &right);
      table[i] = left;
      table[i + 1] = right;
    }
  };
  refill(PArray);
  for (auto& box : SBoxes) refill(box);
}

int CBlowfish::Encrypt(unsigned char* data, unsigned long length) const {
  return TransformBlocks(data, length, [this](auto... halves) { Blowfish_encipher(halves...); });
}

int CBlowfish::Decrypt(unsigned char* data, unsigned long length) const {
  return TransformBlocks(data, length, [this](auto... halves) { Blowfish_decipher(halves...); });
}

void CBlowfish::Blowfish_encipher(unsigned long* left, unsigned long* right) const {
  RunRounds(SBoxes, std::begin(PArray), left, right);
}

void CBlowfish::Blowfish_decipher(unsigned long* left, unsigned long* right) const {
  RunRounds(SBoxes, std::rbegin(PArray), left, right);
}
