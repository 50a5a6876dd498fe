#include "qxutil/crypto/des.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <initializer_list>
#include <string>

#include "qxutil/base/scoped_resource.h"
#include "qxutil/base/windows.h"
#include "strings/code_page.h"

// After <windows.h>, which it needs.
#include <wincrypt.h>

namespace {

constexpr size_t kBlockSize = 8;
constexpr int kKeySize = 8;
constexpr DWORD kOpenDefaultContainer = 0;

using Vector = std::array<BYTE, kBlockSize>;

// Existing data was written under this default.
constinit std::atomic<Vector> g_vector = Vector{'v', 'i', 'm', 'b', 'r', 'a', 'k', '3'};

struct KeyBlob {
  BLOBHEADER header = {PLAINTEXTKEYBLOB, CUR_BLOB_VERSION, 0, CALG_DES};
  DWORD size = kKeySize;
  BYTE key[kKeySize] = {};
};
static_assert(sizeof(KeyBlob) == 20);

void ReleaseProvider(HCRYPTPROV provider) { ::CryptReleaseContext(provider, 0); }

// A key with the provider that it lives in.
class DesKey {
 public:
  // `ways` are the flags to try for a provider, in order.
  bool Import(const ATL::CStringW& text, std::initializer_list<DWORD> ways) {
    if (text.GetLength() < kKeySize || !AcquireProvider(ways)) return false;

    KeyBlob blob;
    fw::convert_util::WideCStr2UTF8(text.GetString())
        .copy(reinterpret_cast<char*>(blob.key), kKeySize);
    const Vector vector = g_vector;
    return ::CryptImportKey(provider_.Get(), reinterpret_cast<const BYTE*>(&blob), sizeof(blob), 0,
                            0, key_.Receive()) &&
           ::CryptSetKeyParam(key_.Get(), KP_IV, vector.data(), 0);
  }

  HCRYPTKEY Get() const { return key_.Get(); }

 private:
  bool AcquireProvider(std::initializer_list<DWORD> ways) {
    for (const DWORD flags : ways) {
      // A call that fails may still have written to its result.
      HCRYPTPROV provider = 0;
      if (!::CryptAcquireContextW(&provider, nullptr, MS_DEF_PROV_W, PROV_RSA_FULL, flags))
        continue;
      provider_.Set(provider);
      return true;
    }
    return false;
  }

  qx::ScopedResource<HCRYPTPROV, ReleaseProvider> provider_;
  qx::ScopedResource<HCRYPTKEY, ::CryptDestroyKey> key_;  // Last, so that it goes first.
};

}  // namespace

bool DESSetInitializationVector(std::string_view vector) {
  Vector bytes;
  if (vector.size() != bytes.size()) return false;
  std::ranges::copy(vector, bytes.begin());
  g_vector = bytes;
  return true;
}

unsigned long DESEncrypt(ATL::CStringW text, ATL::CStringW key, unsigned char* out,
                         unsigned long outSize) {
  const std::string plain = fw::convert_util::WideCStr2UTF8(text.GetString());
  if (!out || outSize < plain.size() / kBlockSize * kBlockSize + kBlockSize) return 0;

  DesKey des;
  if (!des.Import(key, {kOpenDefaultContainer, CRYPT_NEWKEYSET, CRYPT_VERIFYCONTEXT})) return 0;
  std::ranges::copy(plain, out);
  DWORD length = plain.size();
  return ::CryptEncrypt(des.Get(), 0, /*Final=*/TRUE, 0, out, &length, outSize) ? length : 0;
}

unsigned long DESDecrypt(unsigned char* data, unsigned long length, ATL::CStringW key) {
  // Not every provider checks the length before it looks for the padding.
  if (!data || length == 0 || length % kBlockSize != 0) return 0;

  DesKey des;
  if (!des.Import(key, {kOpenDefaultContainer, CRYPT_VERIFYCONTEXT})) return 0;
  return ::CryptDecrypt(des.Get(), 0, /*Final=*/TRUE, 0, data, &length) ? length : 0;
}
