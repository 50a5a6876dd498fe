/*
 * Exercises EncryptDecryptData, which keeps text as hex digits of Blowfish blocks, in memory and
 * in files. Content is padded to whole blocks, encrypted and written as digits; reading goes the
 * other way and cuts at the first zero byte. The last argument of the file calls chooses encrypted
 * (1) or plain (0) storage. The key can be set only before GetInstance creates the shared store,
 * so that test needs a fresh process.
 */
#include "qxutil/crypto/encrypted_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "bytes.h"
#include "qxutil/base/scoped_resource.h"
#include "qxutil/strings/code_pages.h"
#include "qxutil/strings/hex.h"
#include "support/all_at_once.h"
#include "support/framework_log.h"
#include "support/fresh_process.h"
#include "support/mutation.h"
#include "support/temp_folder.h"

namespace {

using namespace std::string_literals;
using qxtest::LogLines;

// The stored form of "abc" under the default key, as upper-case digits.
const std::string kAbc = "BB001D22B9D0FB46";

class EncryptedStore : public testing::Test {
 protected:
  const EncryptDecryptData store_;
  const qxtest::TempFolder folder_;
  // Members are initialised in the order they are declared, so the folder must come before the
  // file and the file before its path in the native code page.
  const std::filesystem::path file_ = folder_ / L"密文.dat";
  const std::string path_ = qx::SysWideToNativeMB(file_);
};

// An incomplete block is filled with one zero and then \b bytes: "abc" lacks five bytes and gets a
// zero and four of them. A full block gets nothing. Since reading stops at the first zero, text
// with a zero of its own comes back shortened.
TEST_F(EncryptedStore, PadsOnlyAnIncompleteBlockAndCutsAtTheFirstZero) {
  const struct {
    std::string text, padded, read_back;
  } rows[] = {
      {"", "", ""},
      {"abc", "abc\0\b\b\b\b"s, "abc"},
      {"1234567", "1234567\0"s, "1234567"},
      {"12345678", "12345678", "12345678"},
      {"123456789", "123456789\0\b\b\b\b\b\b"s, "123456789"},
      {"ab\0defgh"s, "ab\0defgh"s, "ab"},
  };
  const CBlowfish cipher(Bytes("a key of the caller's"s), 21);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    std::string text = row.text;
    ASSERT_EQ(store_.EncryptData(cipher, text), 1);
    std::string bytes = qx::HexStringToBinary(text);
    // The byte buffer is decrypted in place and still shows the padding, while the string receives
    // the text already cut.
    EXPECT_EQ(store_.DecryptData(cipher, Bytes(bytes), bytes.size(), text), 1);
    EXPECT_EQ(bytes, row.padded);
    EXPECT_EQ(text, row.read_back);
  }
}

TEST_F(EncryptedStore, DecryptsWholeBlocksOfDigitsAndLogsAnythingElse) {
  qxtest::FrameworkLog log;
  for (std::string text : {kAbc, "bb001d22b9d0fb46"s, ""s}) {
    const std::string expected = text.empty() ? "" : "abc";
    EXPECT_EQ(store_.DecryptContent(text), 1);
    EXPECT_EQ(text, expected);
  }
  // The last case has 32 characters and so passes any check of the length; only its characters are
  // wrong. Each failure must keep the text and log exactly one line.
  for (const std::string& bad :
       {kAbc + "00112233", kAbc + "0", kAbc + "\r\n", kAbc + "not hexadecimal!"}) {
    std::string text = bad;
    EXPECT_EQ(store_.DecryptContent(text), 0) << bad;
    EXPECT_EQ(text, bad);
    EXPECT_EQ(log.Take(), LogLines{"ERROR EncryptDecryptData::DecryptContent|解密失败"});
  }
}

TEST_F(EncryptedStore, SavesAndReadsAFileThatOthersHaveOpen) {
  ASSERT_EQ(store_.SaveFileContent(path_, "plain text, longer than\nwhat follows\0tail"s, 0), 1);
  std::string content = "old";
  EXPECT_EQ(store_.GetFileContent(path_, content, 0), 1);
  EXPECT_EQ(content, "plain text, longer than\nwhat follows");

  // The other handle has write access, so the store can open the file only if it shares writing
  // too. The new content is shorter than the old, and the exact comparison below shows that no old
  // tail remains.
  const qx::ScopedKernelHandle other(::CreateFileW(file_.c_str(), GENERIC_READ | GENERIC_WRITE,
                                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                   OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(other);
  ASSERT_EQ(store_.SaveFileContent(path_, "abc", 1), 1);
  EXPECT_EQ(qxtest::ReadBytes(file_), kAbc);
  EXPECT_EQ(store_.GetFileContent(path_, content, 1), 1);
  EXPECT_EQ(content, "abc");
}

// The return value 0 alone does not tell whether the content changed. A missing or empty file
// keeps the old string; a file that was read but cannot be decrypted replaces it with the raw
// stored text.
TEST_F(EncryptedStore, FailedReadsKeepTheContentAndFailedDecryptionGivesTheStoredText) {
  qxtest::FrameworkLog log;
  std::string content = "old";
  EXPECT_EQ(store_.GetFileContent(path_, content, 1), 0);
  qxtest::WriteBytes(file_, "");
  EXPECT_EQ(store_.GetFileContent(path_, content, 0), 0);
  EXPECT_EQ(content, "old");

  qxtest::WriteBytes(file_, kAbc + "\n");
  EXPECT_EQ(store_.GetFileContent(path_, content, 1), 0);
  EXPECT_EQ(content, kAbc + "\n");
  EXPECT_EQ(log.Take(), LogLines{"ERROR EncryptDecryptData::GetFileContent|解密失败"});
}

TEST_F(EncryptedStore, SavingFailsForEmptyContentAMissingFolderAndAFullDevice) {
  EXPECT_EQ(store_.SaveFileContent(path_, "", 1), 0);
  EXPECT_FALSE(std::filesystem::exists(file_));
  EXPECT_EQ(store_.SaveFileContent(path_ + "\\below", "abc", 1), 0);
  // Where Z: stands for the root of a Linux host, this device can be opened but refuses every
  // write, so the failure comes from writing.
  EXPECT_EQ(store_.SaveFileContent(R"(Z:\dev\full)", "abc", 1), 0);
}

TEST_F(EncryptedStore, TheKeyIsASettingUntilTheSharedStoreExists) {
  if (!qxtest::InFreshProcess()) return;
  const std::string zeros(8, '\0');
  EXPECT_TRUE(EncryptDecryptData::SetStoreKey(zeros));
  EXPECT_FALSE(EncryptDecryptData::SetStoreKey(""));
  // Creating the shared instance fixes its key; the call after it must be refused.
  const EncryptDecryptData* const shared = EncryptDecryptData::GetInstance();
  EXPECT_FALSE(EncryptDecryptData::SetStoreKey("too late"));

  ASSERT_EQ(shared->SaveFileContent(path_, zeros, 1), 1);
  EXPECT_EQ(qxtest::ReadBytes(file_), "4597F94E78DD9861");

  // Nothing tells a store that its key is the wrong one.
  std::string text = kAbc;
  EXPECT_EQ(shared->DecryptContent(text), 1);
  EXPECT_NE(text, "abc");
}

TEST_F(EncryptedStore, ConcurrentFirstCallersShareOneInstance) {
  // Every thread has to receive the same pointer, even when all of them race to create the
  // instance.
  const auto instances = qxtest::AllAtOnce(EncryptDecryptData::GetInstance);
  for (const EncryptDecryptData* instance : instances) EXPECT_EQ(instance, instances.front());
  EXPECT_TRUE(instances.front()->IsEqual(1));
  EXPECT_TRUE(store_.IsEqual(0));
}

TEST_F(EncryptedStore, MutatedTextIsDecryptedOrLeftAlone) {
  const qxtest::FrameworkLog log;
  qxtest::ForEachMutation({kAbc, kAbc + "0123456789abcdef" + kAbc}, [&](std::string_view input) {
    // States independently which input is acceptable: whole groups of 16 digits in either case,
    // including none. Two digits make one byte, hence the bound on the result.
    const bool well_formed =
        input.size() % 16 == 0 && input.find_first_not_of("0123456789ABCDEFabcdef") == input.npos;
    std::string text(input);
    ASSERT_EQ(store_.DecryptContent(text), well_formed ? 1 : 0);
    if (well_formed) {
      EXPECT_LE(text.size(), input.size() / 2);
    } else {
      EXPECT_EQ(text, input);
    }
  });
}

}  // namespace
