// Other programs read what we write, and we read what they write.

#include <gtest/gtest.h>

#include "archives.h"
#include "support/temp_folder.h"

namespace qxtest {
namespace {

using qx::kZipOk;

// The second byte of the last Chinese character is '\' in code page 936.
const Contents kSample = {
    {L"a..b.txt", Prose(100'000)}, {L"empty", ""}, {L"noise.bin", Noise(40'000)},
    {L"stored.gz", Noise(20'000)}, {L"sub/", ""},  {L"sub/中文乗.txt", "hello"}};

// Keeps one a.zip that each test rewrites, next to a "tree" with the same files as kSample for
// other programs to pack or compare.
class ZipInterchange : public testing::Test {
 protected:
  ZipInterchange() {
    for (const auto& [name, data] : kSample) {
      // The entry "sub/" is skipped, as its folder comes into being with the file below it.
      if (!name.ends_with(L'/')) WriteBytes(folder_ / "tree" / name, data);
    }
  }

  // Takes over the handle and closes it even if an entry fails, so the caller must not use it
  // again.
  static void AddSampleAndClose(HZIP zip) {
    for (const auto& [name, data] : kSample) EXPECT_EQ(Add(zip, name, data), kZipOk) << name;
    EXPECT_EQ(CloseZipZ(zip), kZipOk);
  }

  Contents Read(const char* password = nullptr) const {
    return Unzip(ReadingZip(OpenZip((folder_ / "a.zip").c_str(), password)).Get());
  }

  // `flags` lists those of the entries in order.
  void ExpectAccepted(const char* password, const std::string& flags) const {
    // The password is given every time; unzip asks for it only where an entry is encrypted.
    EXPECT_TRUE(RunShell(folder_.path(), "unzip -tq -P secret a.zip"));
    // The entries are in the order of kSample: the .gz file and the folder are stored (0), the
    // others deflated (8). Names carry no UTF-8 flag, so Python has to be told their encoding.
    EXPECT_TRUE(RunPython(folder_.path(), "flags = " + flags + R"(
z = zipfile.ZipFile('a.zip', metadata_encoding='gbk')
assert [e.flag_bits for e in z.infolist()] == flags, [e.flag_bits for e in z.infolist()]
assert [e.compress_type for e in z.infolist()] == [8, 8, 8, 0, 0, 8]
for e in z.infolist():
    assert z.read(e, b'secret') == (b'' if e.is_dir() else open('tree/' + e.filename, 'rb').read())
)"));
    // A plain comparison inside EXPECT_TRUE keeps a failure from printing over 100,000 bytes.
    EXPECT_TRUE(Read(password) == kSample);
  }

  const TempFolder folder_;
};

TEST_F(ZipInterchange, OthersReadWhatWeWriteToAFileToMemoryAndToAPipe) {
  // Bit 0 marks encryption, bit 1 is a hint about the compression level, and bit 3 says that the
  // CRC and sizes follow the data. A pipe cannot go back to fill in the header, so each entry gets
  // 8 there. Encrypted files have 1 + 8 = 9 even in a seekable archive, while the folder has
  // nothing to encrypt and stays at 0 or 8.
  const struct {
    const char* password;
    const char* seekable_flags;
    const char* pipe_flags;
  } kCases[] = {{"", "[2, 2, 2, 0, 0, 2]", "[8] * 6"},
                {"secret", "[9, 9, 9, 9, 0, 9]", "[9, 9, 9, 9, 8, 9]"}};
  for (const auto& [password, seekable_flags, pipe_flags] : kCases) {
    SCOPED_TRACE(password);
    AddSampleAndClose(CreateZip((folder_ / "a.zip").c_str(), password));
    ExpectAccepted(password, seekable_flags);

    WriteBytes(folder_ / "a.zip", Zip(kSample, password));
    ExpectAccepted(password, seekable_flags);

    Pipe pipe;
    AddSampleAndClose(CreateZipHandle(pipe.writing.Get(), password));
    WriteBytes(folder_ / "a.zip", pipe.Drain());
    ExpectAccepted(password, pipe_flags);
  }
}

TEST_F(ZipInterchange, OthersReadAnEntryOfUnknownSizeBetweenTwoPipes) {
  Pipe output;
  const HZIP zip = CreateZipHandle(output.writing.Get(), nullptr);
  // No length is given and a pipe cannot tell its size, so the entry is read until the pipe ends.
  // Its text equals that of tree/a..b.txt, which is what cmp relies on.
  ASSERT_EQ(ZipAddHandle(zip, L"text", Pipe(Prose(100'000)).reading.Get()), kZipOk);
  ASSERT_EQ(CloseZipZ(zip), kZipOk);
  WriteBytes(folder_ / "a.zip", output.Drain());
  EXPECT_TRUE(RunShell(folder_.path(), "unzip -tq a.zip && unzip -p a.zip | cmp - tree/a..b.txt"));
}

TEST_F(ZipInterchange, WeReadWhatZipWrites) {
  Contents expected = kSample;
  // Without -r, zip stores "sub" as a folder but does not enter it.
  expected.erase(L"sub/中文乗.txt");
  // Covers stored and deflated entries, with and without encryption, and an archive comment.
  // Sending the output through cat makes it unseekable, so sizes follow the data, and -fz- keeps
  // zip from using zip64 records there.
  for (const char* command :
       {"zip -q ../a.zip *", "zip -q -0 -P secret ../a.zip *", "zip -q -9 -P secret ../a.zip *",
        "zip -q -fz- - * | cat > ../a.zip", "zip -q -fz- -P secret - * | cat > ../a.zip",
        "echo a comment | zip -q -z ../a.zip *"}) {
    SCOPED_TRACE(command);
    // Otherwise zip would update the archive from the previous command instead of writing a new
    // one.
    std::filesystem::remove(folder_ / "a.zip");
    ASSERT_TRUE(RunShell(folder_ / "tree", command));
    EXPECT_TRUE(Read("secret") == expected);
  }
}

TEST_F(ZipInterchange, WeReadWhatPythonWrites) {
  for (const std::string settings : {"method, streamed = 0, False", "method, streamed = 8, False",
                                     "method, streamed = 0, True", "method, streamed = 8, True"}) {
    SCOPED_TRACE(settings);
    // A stream that refuses to seek makes zipfile put the sizes behind the data and set flag 8.
    // The six @ become the six GBK bytes of the Chinese name only afterwards: the equal length
    // keeps all offsets valid, and Python, having seen plain ASCII, sets no UTF-8 flag. The long
    // comment moves the end record away from the end of the file.
    ASSERT_TRUE(RunPython(folder_.path(), settings + R"(
class Stream(io.BytesIO):
    def seek(self, *arguments): raise OSError()
out = Stream() if streamed else io.BytesIO()
with zipfile.ZipFile(out, 'w', method) as z:
    z.comment = b'c' * 5000
    for name in 'a..b.txt', 'empty', 'noise.bin', 'stored.gz': z.write('tree/' + name, name)
    z.writestr('sub/', b'')
    z.writestr('sub/@@@@@@.txt', b'hello')
    assert all(e.compress_type == method and e.flag_bits == 8 * streamed for e in z.infolist())
open('a.zip', 'wb').write(out.getvalue().replace(b'@@@@@@', '中文乗'.encode('gbk')))
)"));
    EXPECT_TRUE(Read() == kSample);
  }
}

}  // namespace
}  // namespace qxtest
