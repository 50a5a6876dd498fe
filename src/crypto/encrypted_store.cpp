#include "qxutil/crypto/encrypted_store.h"

#include <limits>
#include <utility>

#include "crypto/blowfish_sizes.h"
#include "files/entries.h"
#include "files/whole_file.h"
#include "qxutil/base/lock.h"
#include "qxutil/logmgr/log_statement.h"
#include "qxutil/strings/code_pages.h"
#include "strings/hex_codec.h"
#include "strings/view.h"

namespace {

using qx::detail::kBlowfishBlockSize;
using qx::detail::UntilNul;

constexpr char kFiller = 0x08;
constexpr size_t kMaxCipherLength = std::numeric_limits<unsigned long>::max();
constexpr wchar_t kDecryptionFailed[] = L"解密失败";
constexpr wchar_t kEncryptionFailed[] = L"加密失败";

struct SharedState {
  qx::Lock lock;
  // Existing files were written under this default.
  std::string key = "Lumos_QK742-W?[+=~;:,.7]x";
  qx::scoped_refptr<EncryptDecryptData> instance;
};

SharedState& Shared() {
  static SharedState state;
  return state;
}

unsigned char* BytesOf(std::string& text) { return reinterpret_cast<unsigned char*>(text.data()); }

// Stored texts have no padding at all if they fill their last block.
std::string Padded(std::string text) {
  if (text.size() % kBlowfishBlockSize != 0) text += '\0';
  while (text.size() % kBlowfishBlockSize != 0) text += kFiller;
  return text;
}

// Unlike WriteWholeFile(), this neither locks out nor is stopped by others who have the file open.
bool WriteSharedFile(const std::wstring& path, std::string_view bytes) {
  using namespace qx::detail;
  qx::ScopedKernelHandle file = OpenEntry(path, GENERIC_WRITE, kShareReadWrite, CREATE_ALWAYS);
  return file && WriteAll(file.Get(), bytes) && CloseWritten(std::move(file));
}

}  // namespace

bool EncryptDecryptData::SetStoreKey(const std::string& key) {
  SharedState& shared = Shared();
  const qx::AutoLock hold(shared.lock);
  if (key.empty() || shared.instance.get()) return false;
  shared.key = key.substr(0, qx::detail::kBlowfishMaxKeyLength);
  return true;
}

EncryptDecryptData* EncryptDecryptData::GetInstance() {
  SharedState& shared = Shared();
  // The constructor takes the lock again, which its holder may do.
  const qx::AutoLock hold(shared.lock);
  if (!shared.instance.get()) shared.instance = new EncryptDecryptData;
  return shared.instance.get();
}

EncryptDecryptData::EncryptDecryptData() {
  SharedState& shared = Shared();
  const qx::AutoLock hold(shared.lock);
  m_blowfish.InitializeBlowfish(BytesOf(shared.key), shared.key.size());
}

int EncryptDecryptData::EncryptData(const CBlowfish& cipher, std::string& text) const {
  std::string bytes = Padded(text);
  if (bytes.size() > kMaxCipherLength || !cipher.Encrypt(BytesOf(bytes), bytes.size())) return 0;
  text = qx::detail::EncodeHex(bytes.data(), bytes.size(), qx::detail::HexCase::kUpper);
  return 1;
}

int EncryptDecryptData::DecryptData(const CBlowfish& cipher, unsigned char* data,
                                    unsigned long length, std::string& text) const {
  if (!cipher.Decrypt(data, length)) return 0;
  text = UntilNul(std::string_view(reinterpret_cast<const char*>(data), length));
  return 1;
}

int EncryptDecryptData::DecryptContent(std::string& text) const {
  if (DecryptDigits(text, text)) return 1;
  FW_LOG_W(kError, L"EncryptDecryptData::DecryptContent") << kDecryptionFailed;
  return 0;
}

int EncryptDecryptData::GetFileContent(std::string path, std::string& content, int decrypt) const {
  std::string stored;
  if (!qx::detail::ReadWholeFile(qx::SysNativeMBToWide(path), stored) || stored.empty()) return 0;
  content = UntilNul(stored);
  if (!decrypt || DecryptDigits(stored, content)) return 1;
  FW_LOG_W(kError, L"EncryptDecryptData::GetFileContent") << kDecryptionFailed;
  return 0;
}

int EncryptDecryptData::SaveFileContent(std::string path, std::string content, int encrypt) const {
  if (content.empty()) return 0;
  if (encrypt && !EncryptData(m_blowfish, content)) {
    FW_LOG_W(kError, L"EncryptDecryptData::SaveFileContent") << kEncryptionFailed;
    return 0;
  }
  return WriteSharedFile(qx::SysNativeMBToWide(path), content);
}

bool EncryptDecryptData::DecryptDigits(const std::string& digits, std::string& text) const {
  std::string bytes = qx::detail::DecodeHex(digits);
  return 2 * bytes.size() == digits.size() && bytes.size() <= kMaxCipherLength &&
         DecryptData(m_blowfish, BytesOf(bytes), bytes.size(), text);
}
