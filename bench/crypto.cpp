/*
 * Compares the MD5 class with the CryptoAPI's over one shared message, which is large enough for
 * the hashing itself to outweigh the setup of a hash object.
 */
#include <cstdlib>
#include <string>

#include "qxutil/base/scoped_resource.h"
#include "qxutil/base/windows.h"
#include "qxutil/crypto/md5.h"
#include "support/comparison.h"

// After <windows.h>, which it needs.
#include <wincrypt.h>

namespace {

const std::string& Message() {
  static const std::string message(64 << 20, 'm');
  return message;
}

void OurMd5(benchmark::State& state) {
  const std::string& message = Message();
  for (auto _ : state) benchmark::DoNotOptimize(MD5(message).hexdigest());
}

void CryptoApiMd5(benchmark::State& state) {
  const std::string& message = Message();
  // Acquired once, outside the timed loop.
  HCRYPTPROV provider = 0;
  if (!::CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT)) {
    std::abort();
  }
  for (auto _ : state) {
    // Destroyed at the end of each iteration, so no hash outlives the provider released below.
    qx::ScopedResource<HCRYPTHASH, ::CryptDestroyHash> hash;
    BYTE digest[16];
    DWORD size = sizeof(digest);
    // The chain stops at the first failure, and aborting keeps a failed hash from being timed as a
    // fast one.
    if (!::CryptCreateHash(provider, CALG_MD5, 0, 0, hash.Receive()) ||
        !::CryptHashData(hash.Get(), reinterpret_cast<const BYTE*>(message.data()), message.size(),
                         0) ||
        !::CryptGetHashParam(hash.Get(), HP_HASHVAL, digest, &size, 0)) {
      std::abort();
    }
  }
  ::CryptReleaseContext(provider, 0);
}

const qxbench::Comparison kMd5("crypto/md5", 1.1, OurMd5, CryptoApiMd5);

}  // namespace
