#pragma once

#include <string>

#include "qxutil/async_task/ref_counted.h"
#include "qxutil/base/export.h"
#include "qxutil/crypto/blowfish.h"

/// Keeps small texts and files as upper-case hexadecimal of their CBlowfish encryption. It is here
/// for data already stored that way, not for new secrets: equal blocks encrypt alike, the default
/// key is public, and a wrong key or altered digits go unnoticed and give other bytes.
///
/// A text comes back cut at its first zero byte, which is how its padding is dropped. Operations
/// return 1 for success and 0 for failure, and any thread may call them. Paths are in the system's
/// ANSI code page.
class QX_API EncryptDecryptData : public async_task::RefCountedThreadSafe<EncryptDecryptData> {
 public:
  /// Replaces the built-in key for the stores made from now on; only its first 72 bytes count. Data
  /// can be read only under the key that it was written with. False, changing nothing, if `key` is
  /// empty or GetInstance() has been called already.
  static bool SetStoreKey(const std::string& key);

  /// The process's shared store, made on first use. The library holds a reference until it is
  /// unloaded; the caller gets none.
  static EncryptDecryptData* GetInstance();

  /// A store of the caller's own, with the store key and a reference count of 0.
  EncryptDecryptData();

  /// Replaces `text` by its encrypted form under `cipher`. An empty text stays empty. Fails only
  /// for 4 GiB or more.
  int EncryptData(const CBlowfish& cipher, std::string& text) const;

  /// Decrypts `length` bytes, not digits, in place under `cipher` and sets `text` to the result.
  /// Fails, changing nothing, unless `length` is a multiple of 8.
  int DecryptData(const CBlowfish& cipher, unsigned char* data, unsigned long length,
                  std::string& text) const;

  /// Replaces an encrypted form, in either case, by its text under the store key. Anything but
  /// groups of 16 digits, even a line break at the end, is a logged failure that changes nothing.
  int DecryptContent(std::string& text) const;

  /// Sets `content` to a file's text, decrypted unless `decrypt` is 0. Fails, changing nothing, if
  /// the file is unreadable or empty. If only decrypting fails, `content` is the text as stored.
  int GetFileContent(std::string path, std::string& content, int decrypt) const;

  /// Creates or replaces a file with `content`, encrypted unless `encrypt` is 0. Empty content is
  /// refused and leaves the file alone; a failed write may leave it incomplete.
  int SaveFileContent(std::string path, std::string content, int encrypt) const;

 private:
  bool DecryptDigits(const std::string& digits, std::string& text) const;

  CBlowfish m_blowfish;
};
