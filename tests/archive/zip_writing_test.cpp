/*
 * Writes archives to a path, to a caller's handle and to memory, then reads them back. Python's
 * zipfile shows the raw header fields, while the library's own reader shows names and contents. An
 * archive must be ended first, by closing it or by asking for its memory, because the directory
 * comes last. Tests that keep a bare HZIP do so to check what closing returns.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "archives.h"
#include "support/fresh_process.h"
#include "support/mutation.h"
#include "support/temp_folder.h"

// After <windows.h>.
#include <psapi.h>

namespace qxtest {
namespace {

using namespace qx;

// The first value too large for a 32-bit size or offset field.
constexpr int64_t k4GiB = int64_t{1} << 32;

class ZipWriting : public testing::Test {
 protected:
  // Python's `statements` see the archive as `z`, its entries as `e` and its bytes as `raw`.
  bool Check(const std::string& statements) const {
    // The archive is opened by its bare name, so Python has to run inside the folder, and only
    // after the writer is closed.
    return RunPython(folder_.path(),
                     "z = zipfile.ZipFile('a.zip'); e = z.infolist()\n"
                     "raw = open('a.zip', 'rb').read()\n" +
                         statements);
  }

  const TempFolder folder_;
  const std::filesystem::path archive_ = folder_ / "a.zip";
};

TEST_F(ZipWriting, NamesAreNormalisedAndChooseTheMethod) {
  WritingZip zip(CreateZip(archive_.c_str(), nullptr));
  for (const wchar_t* name :
       {L"docs\\readme.txt", L"a.ZIP", L"b.tar.gz", L"c.z", L"d.zip/e", L"gz"}) {
    EXPECT_EQ(Add(zip.Get(), name, "data"), kZipOk);
  }
  EXPECT_EQ(Add(zip.Get(), std::wstring(300, L'n'), "data"), kZipOk);
  EXPECT_EQ(ZipAddFolder(zip.Get(), L"sub"), kZipOk);
  EXPECT_EQ(ZipAddFolder(zip.Get(), L"other\\"), kZipOk);
  zip.Close();
  // Method 0 is stored and 8 deflated. The extension of the last path component decides, whatever
  // its case: a.ZIP is stored, but d.zip/e has no extension of its own and gz has no dot, so both
  // are deflated. A folder gets exactly one trailing slash, and 300 characters are cut to 259.
  EXPECT_TRUE(Check(R"(
assert [(x.filename, x.compress_type) for x in e] == [
    ('docs/readme.txt', 8), ('a.ZIP', 0), ('b.tar.gz', 0), ('c.z', 0), ('d.zip/e', 8), ('gz', 8),
    ('n' * 259, 8), ('sub/', 0), ('other/', 0)]
assert (e[0].external_attr, e[-1].external_attr) == (0x80000000, 0x41C00010)
assert {(x.create_system, x.create_version, x.extract_version) for x in e} == {(11, 23, 20)}
)"));
}

TEST_F(ZipWriting, FullWidthCharactersDoNotTurnIntoPathSyntax) {
  if (!InFreshProcess({.code_page = CodePage::k1252})) return;
  // Windows' best-fit conversion to 1252 would turn the full-width characters into plain dots and
  // a slash, a path that climbs out of its folder. Each has to become an underscore, while é
  // survives.
  const std::string archive = Zip({{L"．．／é", "data"}});
  EXPECT_STREQ(Describe(Open(archive).Get(), 0).name, L"___é");
}

TEST_F(ZipWriting, AFileKeepsItsTimesAndAttributes) {
  WriteBytes(folder_ / "program", "MZ and more");
  WriteBytes(folder_ / "old", "text");
  ASSERT_TRUE(RunShell(folder_.path(),
                       "touch -m -d @1600050031 program && touch -d @1000 old && chmod 444 old"));
  WritingZip zip(CreateZip(archive_.c_str(), nullptr));
  EXPECT_EQ(ZipAdd(zip.Get(), L"program", (folder_ / "program").c_str()), kZipOk);
  EXPECT_EQ(ZipAdd(zip.Get(), L"old", (folder_ / "old").c_str()), kZipOk);
  zip.Close();
  // 1600050031 is 02:20:31 UTC, so 10:20 is local time eight hours ahead, and the two-second steps
  // of DOS time turn 31 into 30. The time in 1970 is raised to 1980, the earliest that DOS time
  // can hold. The exact second survives in the UT field: a flag byte and one 4-byte time make 5 in
  // the directory, three times make 13 in the local header.
  EXPECT_TRUE(Check(R"(
assert [x.date_time for x in e] == [(2020, 9, 14, 10, 20, 30), (1980, 1, 1, 0, 0, 0)]
assert [x.external_attr for x in e] == [0x81C00020, 0x81000021]
assert e[0].extra == struct.pack('<2sHBi', b'UT', 5, 7, 1600050031)
assert raw[28:46] == struct.pack('<H7s2sHBi', 17, b'program', b'UT', 13, 7, 1600050031)
assert z.read('program') == b'MZ and more'
)"));
}

TEST_F(ZipWriting, OffsetsCountFromTheStartOfTheCallersFile) {
  WriteBytes(archive_, std::string(5000, 'p'));
  ScopedKernelHandle file = OpenToChange(archive_);
  SeekTo(file.Get(), 5000);
  WritingZip zip(CreateZipHandle(file.Get(), nullptr));
  EXPECT_EQ(Add(zip.Get(), L"a", "first"), kZipOk);
  EXPECT_EQ(Add(zip.Get(), L"b", "second"), kZipOk);
  zip.Close();

  SeekTo(file.Get(), 5000);
  EXPECT_EQ(Unzip(ReadingZip(OpenZipHandle(file.Get(), nullptr)).Get()),
            (Contents{{L"a", "first"}, {L"b", "second"}}));
  // Succeeds only if neither writer nor reader closed the caller's handle; Detach keeps the
  // wrapper from closing it again.
  EXPECT_TRUE(::CloseHandle(file.Detach()));
  // The local header's offset, 42 bytes into the directory entry, is 5000 and not 0; the end
  // record also gives the directory's place in the whole file.
  EXPECT_TRUE(Check(R"(
directory = raw.index(b'PK\1\2')
assert raw[:5004] == b'p' * 5000 + b'PK\3\4'
assert struct.unpack_from('<I', raw, directory + 42) == (5000,)
assert struct.unpack('<IH', raw[-6:]) == (directory, 0)
)"));
}

TEST_F(ZipWriting, ADiskFileIsAddedWholeWhateverItsPositionAndDeclaredLength) {
  WriteBytes(folder_ / "source", "0123456789");
  const ScopedKernelHandle source = OpenToChange(folder_ / "source");
  SeekTo(source.Get(), 4);
  const WritingZip zip(CreateZip(nullptr, 1000, "secret"));
  // The handle stands at 4 and 3 bytes are declared, yet all ten must arrive.
  EXPECT_EQ(ZipAddHandle(zip.Get(), L"a.gz", source.Get(), 3), kZipOk);
  EXPECT_EQ(Unzip(Open(Finish(zip.Get()), "secret").Get()), (Contents{{L"a.gz", "0123456789"}}));
}

TEST_F(ZipWriting, StoredDataFromAPipeNeedsItsLengthOnlyIfTheHeaderCannotBeRewritten) {
  const WritingZip seekable(CreateZip(nullptr, 1000, nullptr));
  EXPECT_EQ(ZipAddHandle(seekable.Get(), L"a.gz", Pipe("data").reading.Get()), kZipOk);
  EXPECT_EQ(Unzip(Open(Finish(seekable.Get())).Get()), (Contents{{L"a.gz", "data"}}));

  Pipe pipe;
  WritingZip zip(CreateZipHandle(pipe.writing.Get(), nullptr));
  // A pipe cannot go back to fill in the header, so a missing length is refused, and so is 3 for
  // four bytes. Refused entries stay out of the directory, and c.gz behind them still reads
  // correctly.
  EXPECT_EQ(ZipAddHandle(zip.Get(), L"a.gz", Pipe("data").reading.Get()), kZipSizeNotAsDeclared);
  EXPECT_EQ(ZipAddHandle(zip.Get(), L"b.gz", Pipe("data").reading.Get(), 3), kZipSizeNotAsDeclared);
  EXPECT_EQ(ZipAddHandle(zip.Get(), L"c.gz", Pipe("data").reading.Get(), 4), kZipOk);
  zip.Close();
  EXPECT_EQ(Unzip(Open(pipe.Drain()).Get()), (Contents{{L"c.gz", "data"}}));
}

TEST_F(ZipWriting, ABadSourceFailsOnlyItsOwnEntry) {
  const WritingZip zip(CreateZip(nullptr, 1000, nullptr));
  EXPECT_EQ(Add(zip.Get(), L"", "data"), kZipBadArgument);
  EXPECT_EQ(ZipAdd(zip.Get(), L"a", const_cast<char*>("data"), 0), kZipBadArgument);
  EXPECT_EQ(ZipAddHandle(zip.Get(), L"a", INVALID_HANDLE_VALUE), kZipBadArgument);
  EXPECT_EQ(ZipAdd(zip.Get(), L"a", (folder_ / "missing").c_str()), kZipCannotOpen);
  // The writing end of a pipe cannot be read. Although the result speaks of writing, the fault is
  // the source's, so the next entry is still accepted.
  EXPECT_EQ(ZipAddHandle(zip.Get(), L"unreadable", Pipe().writing.Get()), kZipWriteFailed);
  EXPECT_EQ(Add(zip.Get(), L"good", "data"), kZipOk);
  EXPECT_EQ(Unzip(Open(Finish(zip.Get())).Get()), (Contents{{L"good", "data"}}));
  EXPECT_EQ(Add(zip.Get(), L"late", "data"), kZipAlreadyEnded);
}

TEST_F(ZipWriting, MemoryHoldsOneByteLessThanItsCapacity) {
  constexpr unsigned kEntrySize = 30 + 4 + 17 + 100;
  constexpr unsigned kArchiveSize = kEntrySize + 46 + 4 + 9 + 22;
  // The entry takes 151 bytes and the whole archive 232, which needs a capacity of 233. With 151
  // the entry does not fit, but ending succeeds because an empty archive is just the 22-byte end
  // record; 10 is too small even for that.
  const struct {
    unsigned capacity;
    ZipResult adding;
    ZipResult ending;
  } kCases[] = {{kArchiveSize + 1, kZipOk, kZipOk},
                {kArchiveSize, kZipOk, kZipWriteFailed},
                {kEntrySize + 1, kZipOk, kZipWriteFailed},
                {kEntrySize, kZipMemoryFull, kZipOk},
                {10, kZipMemoryFull, kZipWriteFailed}};
  for (const auto& [capacity, adding, ending] : kCases) {
    SCOPED_TRACE(capacity);
    GuardedBuffer memory;
    const HZIP zip = CreateZip(memory.Tail(capacity), capacity, nullptr);
    EXPECT_EQ(Add(zip, L"a.gz", Noise(100)), adding);
    // Full memory sticks: the earlier failure is reported in preference to the bad name.
    EXPECT_EQ(ZipAddFolder(zip, L""), adding == kZipOk ? kZipBadArgument : kZipEarlierFailure);
    void* block = nullptr;
    unsigned long length = 0;
    EXPECT_EQ(ZipGetMemory(zip, &block, &length), ending);
    EXPECT_EQ(block, memory.Tail(capacity));
    EXPECT_LT(length, capacity);
    // The archive was ended once, and that is not reported again.
    block = nullptr;
    EXPECT_EQ(ZipGetMemory(zip, &block, &length), kZipOk);
    EXPECT_EQ(block, memory.Tail(capacity));
    EXPECT_LT(length, capacity);
    EXPECT_EQ(CloseZipZ(zip), kZipOk);
  }
}

TEST_F(ZipWriting, AskingAFileForItsMemoryStillEndsIt) {
  WritingZip zip(CreateZip(archive_.c_str(), nullptr));
  // Starts non-null so that the check below proves it was cleared.
  void* block = &zip;
  EXPECT_EQ(ZipGetMemory(zip.Get(), &block, nullptr), kZipNotInMemory);
  EXPECT_EQ(block, nullptr);
  zip.Close();
  EXPECT_EQ(ReadBytes(archive_), std::string(kEndRecord) + std::string(18, '\0'));
}

TEST_F(ZipWriting, AFailedWriteSticks) {
  Pipe pipe;
  const HZIP zip = CreateZipHandle(pipe.writing.Get(), nullptr);
  EXPECT_EQ(Add(zip, L"a", "data"), kZipOk);
  // Without a reader, writes to the pipe fail. The add that meets this reports it, and the next
  // one only refers back to it.
  pipe.reading.Close();
  EXPECT_EQ(Add(zip, L"b", "data"), kZipWriteFailed);
  EXPECT_EQ(Add(zip, L"c", "data"), kZipEarlierFailure);
  EXPECT_EQ(CloseZipZ(zip), kZipWriteFailed);
}

TEST_F(ZipWriting, TheEntryAfterThe65535thIsRefused) {
  const WritingZip zip(CreateZip(nullptr, 16 << 20, nullptr));
  // 65535 is the most that the end record's 16-bit count can hold; repeated names are accepted.
  for (int count = 0; count < 65535; ++count) ASSERT_EQ(ZipAddFolder(zip.Get(), L"f"), kZipOk);
  EXPECT_EQ(ZipAddFolder(zip.Get(), L"f"), kZipWriteFailed);
  const std::string archive = Finish(zip.Get());
  EXPECT_STREQ(Describe(Open(archive).Get(), 65534).name, L"f/");
}

TEST_F(ZipWriting, SizesAndOffsetsBeyond32BitsAreRefused) {
  MakeHollowFile(folder_ / "huge", k4GiB);
  const ScopedKernelHandle file = OpenToChange(archive_);
  // Ten bytes below the limit, so one small entry can still start there, and the one after it
  // cannot. The huge file, refused for its size, must not use up that place.
  SeekTo(file.Get(), k4GiB - 10);
  const HZIP zip = CreateZipHandle(file.Get(), nullptr);
  EXPECT_EQ(ZipAdd(zip, L"huge", (folder_ / "huge").c_str()), kZipWriteFailed);
  EXPECT_EQ(Add(zip, L"starts below", "data"), kZipOk);
  EXPECT_EQ(Add(zip, L"starts beyond", "data"), kZipWriteFailed);
  EXPECT_EQ(CloseZipZ(zip), kZipWriteFailed);
}

TEST_F(ZipWriting, EncryptionHeadersDifferAndLeaveTheCallersGeneratorAlone) {
  std::srand(1);
  const int expected = std::rand();
  std::srand(1);
  const std::string archive = Zip({{L"a", "data"}, {L"b", "data"}}, "secret");
  EXPECT_EQ(std::rand(), expected);

  constexpr size_t kDataOffset = 30 + 1 + 17;
  // Data begins 48 bytes into an entry, with the encryption header. Password and contents are
  // equal, so only the header's random bytes can differ. Searching from 1 passes over the first
  // entry's own signature.
  EXPECT_NE(archive.substr(kDataOffset, 11),
            archive.substr(archive.find(kLocalHeader, 1) + kDataOffset, 11));
}

TEST_F(ZipWriting, ALargeEntryPassesFromFileToFileInLittleMemory) {
  constexpr int64_t kSize = 128 << 20;
  // The peak never falls, so the difference between two readings shows how far the work in between
  // raised it.
  const auto peak = [] {
    PROCESS_MEMORY_COUNTERS counters = {};
    EXPECT_TRUE(::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters));
    return counters.PeakWorkingSetSize;
  };
  MakeHollowFile(folder_ / "large", kSize);
  const size_t before = peak();
  ASSERT_GT(before, 0u);

  WritingZip writer(CreateZip(archive_.c_str(), nullptr));
  ASSERT_EQ(ZipAdd(writer.Get(), L"large", (folder_ / "large").c_str()), kZipOk);
  writer.Close();
  const ReadingZip reader(OpenZip(archive_.c_str(), nullptr));
  ASSERT_EQ(UnzipItem(reader.Get(), 0, (folder_ / "copy").c_str()), kZipOk);
  EXPECT_EQ(std::filesystem::file_size(folder_ / "copy"), kSize);
  EXPECT_LE(peak() - before, 16u << 20);
}

}  // namespace
}  // namespace qxtest
