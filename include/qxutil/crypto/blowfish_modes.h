#pragma once

#include <cstddef>
#include <exception>
#include <string>

#include "qxutil/base/export.h"
#include "qxutil/crypto/blowfish.h"

/// One 8-byte cipher block.
struct SBlock {
  unsigned int m_uiLeft = 0;   ///< Bytes 0 to 3, big-endian.
  unsigned int m_uiRight = 0;  ///< Bytes 4 to 7, big-endian.
};

/// Loads the eight bytes at `bytes`.
QX_API void BlowBytesToBlock(const unsigned char* bytes, SBlock& block);

/// What CBlowFish throws when it is misused.
class QX_API blowfish_exception : public std::exception {
 public:
  /// Keeps a copy of `message`.
  explicit blowfish_exception(const char* message);

  const char* what() const noexcept override;

 private:
  std::string m_strMessage;
};

/// Standard Blowfish, with chaining modes and without padding. It is here for stored data and for
/// peers that use it, not for new secrets.
///
/// Every call starts from the chaining value given at construction, so a text encrypted in pieces
/// differs from the same text encrypted at once. One object may serve several threads.
class QX_API CBlowFish {
 public:
  /// Values for `mode`. Any other number counts as kModeEcb.
  enum Mode {
    kModeEcb = 0,  ///< Electronic codebook, which ignores the chaining value.
    kModeCbc = 1,  ///< Cipher block chaining.
    kModeCfb = 2,  ///< Cipher feedback, 64 bits at a time.
  };

  /// The tables that keying starts from: the fraction of pi.
  static const unsigned int scm_auiInitP[18];
  static const unsigned int scm_auiInitS[4][256];

  /// Only the first 72 bytes of the key count. Throws "Incorrect key length" if there are none.
  CBlowFish(const unsigned char* key, size_t keyLength, const SBlock& chain);

  /// Goes back to the chaining value given at construction, which no call moves away from.
  void ResetChain();

  /// Work in place. Throw "Incorrect buffer length", having touched nothing, unless `length` is a
  /// positive multiple of 8.
  void Encrypt(unsigned char* buffer, size_t length, int mode) const;
  void Decrypt(unsigned char* buffer, size_t length, int mode) const;

  /// The same from `in` to `out`, which may be one array.
  void Encrypt(const unsigned char* in, unsigned char* out, size_t length, int mode) const;
  void Decrypt(const unsigned char* in, unsigned char* out, size_t length, int mode) const;

 private:
  SBlock Enciphered(SBlock block) const;
  SBlock Deciphered(SBlock block) const;

  SBlock m_oChainStart;
  SBlock m_oChainCurrent;
  CBlowfish m_cipher;
};
