/*
 * Checks two separate Blowfish classes whose names differ only in the case of one letter.
 * CBlowfish reports bad lengths by returning 0 and reads each half block with its lowest byte
 * first; CBlowFish throws blowfish_exception, takes a starting vector and offers several modes.
 * The Encrypted overloads give both the same shape, so one set of vectors and one key-length test
 * can serve the two. Data is encrypted in place in whole blocks of 8 bytes.
 */
#include "qxutil/crypto/blowfish.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "bytes.h"
#include "qxutil/crypto/blowfish_modes.h"
#include "qxutil/strings/hex.h"

namespace {

using qx::HexStringToBinary;

// Turns "abcdefgh" into "dcbahgfe". Doing it twice restores the block, so the same helper converts
// the input and the output. It expects exactly 8 bytes, since the second reversal runs to the end
// of the string.
std::string WithHalvesReversed(std::string block) {
  std::reverse(block.begin(), block.begin() + 4);
  std::reverse(block.begin() + 4, block.end());
  return block;
}

std::string Encrypted(const CBlowfish& cipher, std::string data = "8 bytes.") {
  EXPECT_EQ(cipher.Encrypt(Bytes(data), data.size()), 1);
  return data;
}

std::string Encrypted(const CBlowFish& cipher, std::string data = "8 bytes.") {
  cipher.Encrypt(Bytes(data), data.size(), CBlowFish::kModeEcb);
  return data;
}

// Turns a blowfish_exception into its text, so that a missing exception shows up as a failed
// comparison. Exceptions of other types pass through and fail the test.
template <class Action>
std::string Complaint(Action action) {
  try {
    action();
  } catch (const blowfish_exception& error) {
    return error.what();
  }
  return "nothing thrown";
}

TEST(Blowfish, ThePublishedVectorsHoldInEachByteOrder) {
  const struct {
    const char *key, *plain, *encrypted;
  } rows[] = {
      {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
      {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
      {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
      {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
      {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.key);
    const std::string key = HexStringToBinary(row.key);
    const std::string plain = HexStringToBinary(row.plain);
    const std::string encrypted = HexStringToBinary(row.encrypted);
    EXPECT_EQ(Encrypted(CBlowFish(Bytes(key), key.size(), {}), plain), encrypted);

    // This class agrees with the published vectors only after the bytes of each half are swapped
    // on the way in and on the way out.
    const CBlowfish little_endian(Bytes(key), key.size());
    std::string data = Encrypted(little_endian, WithHalvesReversed(plain));
    EXPECT_EQ(WithHalvesReversed(data), encrypted);
    EXPECT_EQ(little_endian.Decrypt(Bytes(data), data.size()), 1);
    EXPECT_EQ(WithHalvesReversed(data), plain);
  }
}

TEST(Blowfish, ExactlyTheFirst72KeyBytesCount) {
  std::string key(0x10001, 'k');  // Its length would be 1 as a short.
  // Blowfish repeats a short key cyclically, so 71 and 72 equal bytes would give the same
  // schedule. The '!' as 72nd byte makes the two lengths differ, and the '?' as 73rd would show up
  // if it were used.
  key[71] = '!';
  key[72] = '?';
  EXPECT_NE(Encrypted(CBlowfish(Bytes(key), 71)), Encrypted(CBlowfish(Bytes(key), 72)));
  EXPECT_EQ(Encrypted(CBlowfish(Bytes(key), 100)), Encrypted(CBlowfish(Bytes(key), 72)));
  EXPECT_EQ(Encrypted(CBlowFish(Bytes(key), key.size(), {})),
            Encrypted(CBlowFish(Bytes(key), 72, {})));
}

TEST(Blowfish, KeyingCompoundsButAnEmptyKeyChangesNothing) {
  const std::string key = "key";
  EXPECT_EQ(Encrypted(CBlowfish(Bytes(key), 0)), Encrypted(CBlowfish()));

  CBlowfish cipher(Bytes(key), 3);
  const std::string keyed_once = Encrypted(cipher);
  // A length of 0 or below leaves the tables as they are. A real key is mixed into the current
  // tables rather than the initial ones, so keying twice with the same key gives a different
  // cipher; start from a new object to change keys.
  cipher.InitializeBlowfish(Bytes(key), -1);
  EXPECT_EQ(Encrypted(cipher), keyed_once);
  cipher.InitializeBlowfish(Bytes(key), 3);
  EXPECT_NE(Encrypted(cipher), keyed_once);
}

TEST(Blowfish, BadLengthsAreRefusedBeforeAnythingIsTouched) {
  std::string data = "twelve bytes";
  // The two classes disagree about no data at all: here it is a success, while CBlowFish throws
  // for it below.
  EXPECT_EQ(CBlowfish().Encrypt(Bytes(data), 0), 1);
  EXPECT_EQ(CBlowfish().Encrypt(Bytes(data), 12), 0);
  EXPECT_EQ(CBlowfish().Decrypt(Bytes(data), 12), 0);

  EXPECT_EQ(Complaint([&] { CBlowFish(Bytes(data), 0, {}); }), "Incorrect key length");
  const CBlowFish cipher(Bytes(data), 1, {});
  for (const size_t length : {0, 12}) {
    EXPECT_EQ(Complaint([&] { cipher.Encrypt(Bytes(data), length, 0); }),
              "Incorrect buffer length");
    EXPECT_EQ(Complaint([&] { cipher.Decrypt(Bytes(data), length, 1); }),
              "Incorrect buffer length");
  }
  // Neither the refused encryptions nor the refused decryptions may have altered the first,
  // complete block.
  EXPECT_EQ(data, "twelve bytes");
}

TEST(BlowfishModes, AgreeWithOpenSslAndStartAfreshOnEveryCall) {
  // openssl enc -provider legacy -bf-cbc -nopad -K <key> -iv FEDCBA9876543210
  const std::string key = HexStringToBinary("0123456789ABCDEFF0E1D2C3B4A59687");
  // The first two blocks are equal. In the codebook result their encrypted forms repeat as well,
  // which modes 1 and 2 must avoid. Mode 7 has to give the same bytes as mode 0.
  const std::string plain = "same 8 bsame 8 bthen one more...";
  constexpr char kCodebook[] = "93009639F89E00E193009639F89E00E1C71FE5C41BE1C6DA7C5468020AB2D937";
  const struct {
    int mode;
    const char* encrypted;
  } rows[] = {
      {0, kCodebook},
      {1, "CC2050E1F3FE44ED51792F2639FBFBE693BBB6ED2B1FE1DC0BC575251391585F"},
      {2, "A3654CF3912B2888801FB6BA3EE1B166A5102FD9D4C9AA7A804D16DB8AF3C991"},
      {7, kCodebook},
  };
  const CBlowFish cipher(Bytes(key), key.size(), SBlock(0xFEDCBA98, 0x76543210));
  for (const auto& [mode, digits] : rows) {
    SCOPED_TRACE(mode);
    const std::string encrypted = HexStringToBinary(digits);
    std::string data(plain.size(), '?');
    cipher.Encrypt(Bytes(plain), Bytes(data), data.size(), mode);
    EXPECT_EQ(data, encrypted);
    cipher.Decrypt(Bytes(data), data.size(), mode);
    EXPECT_EQ(data, plain);
    // The second encryption repeats the first result only because each call begins at the vector
    // given to the constructor, not where the previous call stopped. The calls also alternate
    // between separate buffers and working in place.
    cipher.Encrypt(Bytes(data), data.size(), mode);
    EXPECT_EQ(data, encrypted);
    cipher.Decrypt(Bytes(encrypted), Bytes(data), data.size(), mode);
    EXPECT_EQ(data, plain);
  }
}

TEST(BlowfishModes, TheInitialTablesAreExported) {
  EXPECT_EQ(CBlowFish::scm_auiInitP[0], 0x243F6A88u);
  EXPECT_EQ(CBlowFish::scm_auiInitS[0][0], 0xD1310BA6u);
}

}  // namespace
