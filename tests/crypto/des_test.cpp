/*
 * Compares DESEncrypt and DESDecrypt with results from OpenSSL and pins down when they refuse.
 * Wide text is encrypted as UTF-8 into a buffer of the caller's, and decryption works in place;
 * both return a byte count, with 0 for a refusal. The helpers turn those calls into strings of hex
 * digits and text, so a refusal reads as an empty string. The starting vector belongs to the
 * process, so the test that changes it runs in a process of its own.
 */
#include "qxutil/crypto/des.h"

#include <gtest/gtest.h>

#include <string>

#include "bytes.h"
#include "qxutil/strings/hex.h"
#include "support/fresh_process.h"
#include "support/mutation.h"
#include "support/private_registry.h"

// After <windows.h>, which it needs.
#include <wincrypt.h>

namespace {

// Expected values: openssl enc -provider legacy -des-cbc -K <key bytes> -iv <vector bytes>
constexpr wchar_t kKey[] = L"12345678";
constexpr char kHelloWorld[] = "c8090145b9e77e918c9efce215b40b97";

std::string Encrypted(const wchar_t* text, const wchar_t* key, size_t room = 64) {
  qxtest::GuardedBuffer buffer;
  auto* const out = reinterpret_cast<unsigned char*>(buffer.Tail(room));
  return qx::BinaryToHexString(out, DESEncrypt(text, key, out, room));
}

std::string Decrypted(const std::string& digits, const wchar_t* key) {
  std::string data = qx::HexStringToBinary(digits);
  data.resize(DESDecrypt(Bytes(data), data.size(), key));
  return data;
}

// Padding is always added: 7 bytes fill one block, but 8 need a second one, so the output is 16
// bytes. Only the first eight characters of a longer key count.
TEST(Des, AgreesWithOpenSslInExactlyTheRoomItNeeds) {
  const struct {
    const wchar_t *text, *key;
    std::string utf8, encrypted;
  } rows[] = {
      {L"hello world", kKey, "hello world", kHelloWorld},
      {L"hello world", L"12345678 and more", "hello world", kHelloWorld},
      {L"", kKey, "", "0e720ce53de51aa7"},
      {L"1234567", kKey, "1234567", "709ec35c07f6a9fc"},
      {L"12345678", kKey, "12345678", "18895e55f22ce50397e0695278894e02"},
      {L"中文", L"密钥密钥密钥密钥", "中文", "2789a03d6176af4c"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.utf8);
    EXPECT_EQ(Encrypted(row.text, row.key, row.encrypted.size() / 2), row.encrypted);
    EXPECT_EQ(Decrypted(row.encrypted, row.key), row.utf8);
  }
}

TEST(Des, RefusalsGiveZero) {
  const std::string untouched(16, '#');
  std::string out = untouched;
  EXPECT_EQ(DESEncrypt(L"12345678", kKey, Bytes(out), 15), 0u);
  EXPECT_EQ(DESEncrypt(L"text", L"1234567", Bytes(out), 16), 0u);
  // The key must have eight characters, not merely eight bytes in some code page.
  EXPECT_EQ(DESEncrypt(L"text", L"密钥密钥", Bytes(out), 16), 0u);
  EXPECT_EQ(DESEncrypt(L"text", kKey, nullptr, 16), 0u);
  EXPECT_EQ(out, untouched);

  EXPECT_EQ(DESDecrypt(nullptr, 8, kKey), 0u);
  EXPECT_EQ(Decrypted("", kKey), "");
  // These 24 digits are 12 bytes, which is not a whole number of blocks.
  EXPECT_EQ(Decrypted(std::string(kHelloWorld, 24), kKey), "");
  EXPECT_EQ(Decrypted(kHelloWorld, L"1234567"), "");
  EXPECT_EQ(Decrypted(kHelloWorld, L"wrong key"), "");
}

TEST(Des, DecryptsForAUserWhoHasNoKeyContainerYet) {
  const qxtest::PrivateRegistry empty_profile(HKEY_CURRENT_USER);
  HCRYPTPROV provider = 0;
  // Confirms that the replaced registry really leaves this user without a default key container;
  // otherwise the decryption below would prove nothing.
  ASSERT_FALSE(::CryptAcquireContextW(&provider, nullptr, MS_DEF_PROV_W, PROV_RSA_FULL, 0));
  EXPECT_EQ(Decrypted(kHelloWorld, kKey), "hello world");
}

TEST(Des, TheVectorIsASetting) {
  if (!qxtest::InFreshProcess()) return;
  constexpr char kUnderOtherVector[] = "28bfee435cff735af6e20e1ddaf64fae";
  EXPECT_TRUE(DESSetInitializationVector("ABCDEFGH"));
  // A refused vector leaves the accepted one in force, as the next results show.
  EXPECT_FALSE(DESSetInitializationVector("1234567"));
  EXPECT_FALSE(DESSetInitializationVector("123456789"));
  EXPECT_EQ(Encrypted(L"hello world", kKey), kUnderOtherVector);
  EXPECT_EQ(Decrypted(kUnderOtherVector, kKey), "hello world");
}

}  // namespace
