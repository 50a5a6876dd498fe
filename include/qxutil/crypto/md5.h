#pragma once

// The MD5 digest of RFC 1321. It is here for stored data and for peers that ask for it: collisions
// can be made at will, so it protects nothing against an attacker.

#include <string>

#include "qxutil/base/export.h"

namespace fw {

/// A digest in progress. There is no function that starts one; the caller writes
///
///     fw::_tagMD5_CTX context = {{0, 0}, {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476}, {}};
struct _tagMD5_CTX {
  unsigned long count[2];    ///< Bits taken so far, low word first.
  unsigned long state[4];    ///< The words A, B, C and D.
  unsigned char buffer[64];  ///< The start of a block that is not yet complete.
};

/// A finished digest. Its 16 bytes in memory are the digest's bytes, in order.
struct _tagMD5 {
  unsigned long A, B, C, D;
};

/// MD5 over a context that the caller holds, with the digest as four words.
class QX_API CMD5 {
 public:
  /// The digest of `length` bytes, in one call.
  static void MD5Hash(const unsigned char* data, unsigned long length, _tagMD5* out);

  /// Adds `length` bytes to the message.
  static void MD5Update(_tagMD5_CTX* context, const unsigned char* data, unsigned long length);

  /// Ends the message and gives its digest. `context` is spent, but not cleared.
  static void MD5Final(_tagMD5_CTX* context, _tagMD5* out);

  /// Compresses the 16 words of `block` into the 4 words of `state`.
  static void TransformMD5(unsigned long* state, const unsigned long* block);

  /// One of a block's 64 steps: *a = b + rotate_left(*a + function(b, c, d) + x + t, s).
  static void dofunc(unsigned long* a, unsigned long b, unsigned long c, unsigned long d,
                     unsigned long x, unsigned short s, unsigned long t,
                     unsigned long (*function)(unsigned long, unsigned long, unsigned long));

  /// The RFC's auxiliary functions F, G, H and I.
  static unsigned long f(unsigned long x, unsigned long y, unsigned long z);
  static unsigned long g(unsigned long x, unsigned long y, unsigned long z);
  static unsigned long h(unsigned long x, unsigned long y, unsigned long z);
  static unsigned long i(unsigned long x, unsigned long y, unsigned long z);
};

}  // namespace fw

/// MD5 with the digest as text. A copy carries on from the same point.
///
///     MD5 digest;
///     digest.update(data, length);
///     const std::string text = digest.finalize().hexdigest();
class QX_API MD5 {
 public:
  MD5();

  /// The digest of `text`, already finalized.
  explicit MD5(const std::string& text);

  /// Adds `length` bytes to the message. Once finalized, the digest no longer changes.
  void update(const unsigned char* data, unsigned int length);
  void update(const char* data, unsigned int length);

  /// Ends the message. A second call does nothing.
  MD5& finalize();

  /// 32 lower-case hexadecimal digits; empty until finalize() is called.
  std::string hexdigest() const;

 private:
  bool finalized_ = false;
  fw::_tagMD5_CTX context_;
  fw::_tagMD5 digest_ = {};
};

/// The digest of `text` as 32 lower-case hexadecimal digits.
QX_API std::string md5(std::string text);

/// The same for a file of any size, which others may have open. Empty if the file cannot be read,
/// and also if it is empty. A narrow path is in the system's ANSI code page.
QX_API std::string md5_file(const std::string& path);
QX_API std::string md5_file(const std::wstring& path);
