#pragma once

#include "qxutil/base/export.h"

/// Blowfish on independent 8-byte blocks, in the byte order of the encrypted store. It is here for
/// stored data and for peers that use it, not for new secrets.
///
/// The halves of a block are read and written little-endian, so the output is not that of other
/// Blowfish code; CBlowFish (blowfish_modes.h) has the standard order. Once keyed, one object may
/// serve several threads.
class QX_API CBlowfish {
 public:
  /// Not keyed yet. It works even so, with the initial tables, which everybody knows.
  CBlowfish();

  /// The default constructor followed by InitializeBlowfish().
  CBlowfish(const unsigned char* key, short keyLength);

  /// Mixes the key into the tables as they stand: keying twice gives the cipher of neither key.
  /// Only its first 72 bytes count. Does nothing if `keyLength` is below 1.
  void InitializeBlowfish(const unsigned char* key, short keyLength);

  /// Work in place and return 1, or return 0 and change nothing if `length` is not a multiple of 8.
  int Encrypt(unsigned char* data, unsigned long length) const;
  int Decrypt(unsigned char* data, unsigned long length) const;

 protected:
  /// One block, given as its halves, in place.
  void Blowfish_encipher(unsigned long* left, unsigned long* right) const;
  void Blowfish_decipher(unsigned long* left, unsigned long* right) const;

 private:
  friend class CBlowFish;

  unsigned int PArray[18];
  unsigned int SBoxes[4][256];
};
