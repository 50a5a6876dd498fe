#include "qxutil/crypto/blowfish_modes.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "base/byte_reader.h"
#include "crypto/blowfish_sizes.h"

namespace {

using qx::detail::kBlowfishBlockSize;

SBlock operator^(SBlock a, SBlock b) {
  return {a.m_uiLeft ^ b.m_uiLeft, a.m_uiRight ^ b.m_uiRight};
}

void BlockToBytes(SBlock block, unsigned char* bytes) {
  const uint64_t value = uint64_t{block.m_uiLeft} << 32 | block.m_uiRight;
  for (size_t i = 0; i < kBlowfishBlockSize; ++i)
    bytes[i] = value >> (8 * (kBlowfishBlockSize - 1 - i));
}

template <class Transform>
void TransformBlocks(const unsigned char* in, unsigned char* out, size_t length,
                     Transform transform) {
  if (length == 0 || length % kBlowfishBlockSize != 0)
    throw blowfish_exception("Incorrect buffer length");
  for (size_t at = 0; at < length; at += kBlowfishBlockSize) {
    SBlock block;
    BlowBytesToBlock(in + at, block);
    BlockToBytes(transform(block), out + at);
  }
}

}  // namespace

void BlowBytesToBlock(const unsigned char* bytes, SBlock& block) {
  qx::detail::ByteReader reader(bytes, kBlowfishBlockSize);
  block.m_uiLeft = reader.ReadBigEndian<uint32_t>();
  block.m_uiRight = reader.ReadBigEndian<uint32_t>();
}

blowfish_exception::blowfish_exception(const char* message) : m_strMessage(message) {}

const char* blowfish_exception::what() const noexcept { return m_strMessage.c_str(); }

CBlowFish::CBlowFish(const unsigned char* key, size_t keyLength, const SBlock& chain)
    : m_oChainStart(chain), m_oChainCurrent(chain) {
  if (keyLength == 0) throw blowfish_exception("Incorrect key length");
  m_cipher.InitializeBlowfish(key, std::min(keyLength, qx::detail::kBlowfishMaxKeyLength));
}

void CBlowFish::ResetChain() { m_oChainCurrent = m_oChainStart; }

void CBlowFish::Encrypt(unsigned char* buffer, size_t length, int mode) const {
  Encrypt(buffer, buffer, length, mode);
}

void CBlowFish::Decrypt(unsigned char* buffer, size_t length, int mode) const {
  Decrypt(buffer, buffer, length, mode);
}

void CBlowFish::Encrypt(const unsigned char* in, unsigned char* out, size_t length,
                        int mode) const {
  SBlock chain = m_oChainCurrent;
  TransformBlocks(in, out, length, [&](SBlock plain) {
    if (mode == kModeCbc) return chain = Enciphered(plain ^ chain);
    if (mode == kModeCfb) return chain = plain ^ Enciphered(chain);
    return Enciphered(plain);
  });
}

void CBlowFish::Decrypt(const unsigned char* in, unsigned char* out, size_t length,
                        int mode) const {
  SBlock chain = m_oChainCurrent;
  TransformBlocks(in, out, length, [&](SBlock encrypted) {
    const SBlock previous = std::exchange(chain, encrypted);
    if (mode == kModeCbc) return Deciphered(encrypted) ^ previous;
    if (mode == kModeCfb) return encrypted ^ Enciphered(previous);
    return Deciphered(encrypted);
  });
}

SBlock CBlowFish::Enciphered(SBlock block) const {
  unsigned long left = block.m_uiLeft, right = block.m_uiRight;
  m_cipher.Blowfish_encipher(&left, &right);
  return {left, right};
}

SBlock CBlowFish::Deciphered(SBlock block) const {
  unsigned long left = block.m_uiLeft, right = block.m_uiRight;
  m_cipher.Blowfish_decipher(&left, &right);
  return {left, right};
}
