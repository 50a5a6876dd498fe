/*
 * Checks three ways to the same MD5 digest: the md5 and md5_file functions, the MD5 class that
 * takes data in pieces, and the static CMD5 routines that work on a context owned by the caller.
 * The known digests run through all the in-memory forms, and later tests take the context, the
 * round functions and the file reader separately. With the class, update calls must come before
 * finalize, and hexdigest is empty until then.
 */
#include "qxutil/crypto/md5.h"

#include <gtest/gtest.h>

#include <string>

#include "bytes.h"
#include "qxutil/base/scoped_resource.h"
#include "qxutil/strings/code_pages.h"
#include "qxutil/strings/hex.h"
#include "support/temp_folder.h"

namespace {

using fw::CMD5;

// A context ready for its first update: no bits counted, the four starting words of RFC 1321 and
// an empty buffer. The tests copy it instead of calling an initialiser.
constexpr fw::_tagMD5_CTX kStart = {{0, 0}, {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476}, {}};
constexpr char kDigestOfNothing[] = "d41d8cd98f00b204e9800998ecf8427e";
constexpr char kDigestOfAbc[] = "900150983cd24fb0d6963f7d28e17f72";
constexpr char kDigestOfMillionAs[] = "7707d6ae4e027c70eea2a935c2296f21";

std::string Text(const fw::_tagMD5& digest) {
  return qx::BinaryToHexString(&digest, sizeof(digest));
}

TEST(Md5, EveryFormGivesTheKnownDigests) {
  const struct {
    std::string message;
    const char* digest;
  } rows[] = {
      // RFC 1321.
      {"", kDigestOfNothing},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", kDigestOfAbc},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
      // From md5sum, where the padding changes shape.
      {std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
      {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
      {std::string(63, 'a'), "b06521f39153d618550606be297466d5"},
      {std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
  };
  for (const auto& [message, digest] : rows) {
    SCOPED_TRACE(message);
    EXPECT_EQ(md5(message), digest);

    fw::_tagMD5 words;
    CMD5::MD5Hash(Bytes(message), message.size(), &words);
    EXPECT_EQ(Text(words), digest);

    // Cutting at both ends includes an empty first or last piece. Padding needs 9 bytes, so 55
    // bytes still fit one block and 56 spill into a second.
    for (size_t cut = 0; cut <= message.size(); ++cut) {
      MD5 pieces;
      pieces.update(message.data(), cut);
      pieces.update(Bytes(message) + cut, message.size() - cut);
      EXPECT_EQ(pieces.finalize().hexdigest(), digest) << "cut at " << cut;
    }
  }
}

TEST(Md5, HasNoDigestUntilFinalizedAndKeepsItThen) {
  MD5 digest;
  digest.update("abc", 3);
  EXPECT_EQ(digest.hexdigest(), "");
  // Data added after finalize is ignored, and a second finalize must not pad again.
  digest.finalize().update("more", 4);
  EXPECT_EQ(digest.finalize().hexdigest(), kDigestOfAbc);
}

TEST(Md5, TheBitCountCarriesIntoItsHighWord) {
  const std::string mebibyte(1 << 20, '\0');
  fw::_tagMD5_CTX context = kStart;
  // 513 MiB are 513 * 2^23 bits, just over 2^32, which is 512 * 2^23. The low word wraps and 1
  // must be carried into the high one.
  for (int i = 0; i < 513; ++i) CMD5::MD5Update(&context, Bytes(mebibyte), mebibyte.size());
  fw::_tagMD5 digest;
  CMD5::MD5Final(&context, &digest);
  EXPECT_EQ(Text(digest), "f3a8799d64129a6fd8a5aa56f199ac54");
}

TEST(Md5, TheBuildingBlocksWorkAlone) {
  fw::_tagMD5_CTX context = kStart;
  // This is the single block that an empty message turns into: the byte 0x80, then zeros that
  // include a length of 0. Transforming it by hand therefore gives the digest of nothing.
  const unsigned long padding_only[16] = {0x80};
  CMD5::TransformMD5(context.state, padding_only);
  EXPECT_EQ(qx::BinaryToHexString(context.state, sizeof(context.state)), kDigestOfNothing);

  // These three arguments make the result a truth table.
  EXPECT_EQ(CMD5::f(0xF0, 0xCC, 0xAA), 0xCAu);
  EXPECT_EQ(CMD5::g(0xF0, 0xCC, 0xAA), 0xE4u);
  EXPECT_EQ(CMD5::h(0xF0, 0xCC, 0xAA), 0x96u);
  // The upper bits are set because i inverts its third argument across the whole word.
  EXPECT_EQ(CMD5::i(0xF0, 0xCC, 0xAA), 0xFFFFFF39u);

  unsigned long a = 0x10000000;
  // The sum 0x10000000 + 0xCA + 0x100 + 0x2000 is 0x100021CA. Rotated left by 4 it becomes
  // 0x21CA1, the top digit coming round to the bottom, and then the second argument is added.
  CMD5::dofunc(&a, 0xF0, 0xCC, 0xAA, 0x100, 4, 0x2000, CMD5::f);
  EXPECT_EQ(a, 0xF0u + 0x21CA1u);
}

TEST(Md5File, ReadsAFileThatIsOpenForWritingByEitherKindOfPath) {
  const qxtest::TempFolder folder;
  const std::wstring path = folder / L"摘要.bin";
  qxtest::WriteBytes(path, std::string(1'000'000, 'a'));
  // With a writer holding the file, it can be opened only by a reader that shares writing.
  const qx::ScopedKernelHandle writer(
      ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, 0));
  ASSERT_TRUE(writer);

  EXPECT_EQ(md5_file(path), kDigestOfMillionAs);
  EXPECT_EQ(md5_file(qx::SysWideToNativeMB(path)), kDigestOfMillionAs);
}

TEST(Md5File, IsEmptyOnlyWhenThereIsNothingToRead) {
  const qxtest::TempFolder folder;
  // An empty file gives an empty string, just like a missing one or a folder, and not the digest
  // of an empty message.
  qxtest::WriteBytes(folder / "empty", "");
  EXPECT_EQ(md5_file((folder / "empty").wstring()), "");
  EXPECT_EQ(md5_file((folder / "missing").wstring()), "");
  EXPECT_EQ(md5_file(folder.path().wstring()), "");

  // Its last read finds nothing too.
  qxtest::WriteBytes(folder / "whole blocks", std::string(1 << 20, '\0'));
  EXPECT_EQ(md5_file((folder / "whole blocks").wstring()), "b6d81b360a5672d80c27430f39153e2c");
}

}  // namespace
