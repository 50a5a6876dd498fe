/*
 * Opens good, odd and damaged archives and pins down what the reading calls return and what they
 * leave on disk. Archives come from the writer through Zip, or from OpenMadeByPython where exact
 * fields or raw name bytes are needed. Damage is done through ByteOf at offsets fixed by the zip
 * format, and the last test widens it to mutations of archives that RepeatableZip makes identical
 * on each run. A reader carries state between calls, namely its base folder and the place reached
 * in a partly extracted entry, so the order of calls within a test matters.
 */
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstring>
#include <set>

#include "archives.h"
#include "support/host.h"
#include "support/import_hook.h"
#include "support/mutation.h"
#include "support/temp_folder.h"

namespace qxtest {
namespace {

using namespace qx;

// A FILETIME counts units of 100 ns from 1601, and 11,644,473,600 seconds lie between 1601 and
// 1970. The value for 2020 below gives 13,222,310,400 - 11,644,473,600 = 1,577,836,800, the start
// of that year in UTC.
int64_t UnixSeconds(FILETIME time) {
  return std::bit_cast<int64_t>(time) / 10'000'000 - 11'644'473'600;
}

// One byte of the last record that has the signature.
char& ByteOf(std::string& archive, std::string_view signature, size_t offset) {
  return archive.at(archive.rfind(signature) + offset);
}

// Like Zip(), but the same bytes on every run: the times and the cipher's random header are fixed.
std::string RepeatableZip(const Contents& contents, const char* password) {
  // Both hooks last until the function returns, so they cover every entry added below.
  const ImportHook fixed_times(
      "GetFileInformationByHandle", +[](HANDLE file, BY_HANDLE_FILE_INFORMATION* record) {
        constexpr auto kYear2020 = std::bit_cast<FILETIME>(int64_t{132'223'104'000'000'000});
        // The real call fills in the size and attributes, which the writer still needs; only the
        // three times are replaced.
        const BOOL result = ::GetFileInformationByHandle(file, record);
        record->ftCreationTime = record->ftLastAccessTime = record->ftLastWriteTime = kYear2020;
        return result;
      });
  // The name under which the system exports RtlGenRandom.
  constexpr char kRtlGenRandom[] = "SystemFunction036";
  const ImportHook fixed_noise(
      kRtlGenRandom, +[](void* bytes, ULONG size) -> BOOLEAN {
        std::memset(bytes, 'r', size);
        return TRUE;
      });

  const TempFolder folder;
  const WritingZip zip(CreateZip(nullptr, 1 << 20, password));
  for (const auto& [name, data] : contents) {
    // Any other source would get the current time.
    WriteBytes(folder / "source", data);
    // One file serves as the source for each entry in turn, even for a folder, whose data is
    // empty.
    EXPECT_EQ(ZipAdd(zip.Get(), name.c_str(), (folder / "source").c_str()), kZipOk);
  }
  return Finish(zip.Get());
}

// Tests that check only the reader's own rules use the writer's archives; the helper below makes
// what the writer would not.
class ZipReading : public testing::Test {
 protected:
  // Python's `statements` call add(name, **fields of ZipInfo). The name's bytes are stored as
  // given.
  ReadingZip OpenMadeByPython(const std::string& statements) const {
    // ZipInfo would alter some names or flag them as UTF-8, so each entry is first written under
    // an ASCII name of the same length that starts with its own letter: a second name of four
    // bytes becomes "B@@@". The real bytes then replace it in the local header and the directory
    // alike. Equal lengths keep the offsets valid, and different letters keep the names apart.
    EXPECT_TRUE(RunPython(folder_.path(), R"(
z, names = zipfile.ZipFile(out := io.BytesIO(), 'w'), {}
def add(name, **fields):
    stand_in = chr(ord('A') + len(names)).ljust(len(name), '@')
    names[stand_in.encode()] = name
    e = zipfile.ZipInfo(stand_in)
    for field in fields: setattr(e, field, fields[field])
    z.writestr(e, b'data')
)" + statements + R"(
z.close()
raw = out.getvalue()
for stand_in in names: raw = raw.replace(stand_in, names[stand_in])
open('a.zip', 'wb').write(raw)
)"));
    return ReadingZip(OpenZip((folder_ / "a.zip").c_str(), nullptr));
  }

  const TempFolder folder_;
};

TEST_F(ZipReading, FindsTheArchiveBehindAPrefixAndBeforeAComment) {
  const Contents contents = {{L"a", "first"}, {L"b.gz", "second"}};
  const std::string archive = Zip(contents);
  // The stored offsets count from the start of the archive itself, so the reader has to work out
  // the length of the prefix and add it.
  EXPECT_EQ(Unzip(Open(Noise(70'000) + archive).Get()), contents);
  // The end record has 22 bytes, and 22 + 65513 = 65535 is as far back as the search goes. One
  // more byte puts the signature out of reach.
  EXPECT_EQ(Unzip(Open(archive + std::string(65513, 'c')).Get()), contents);
  EXPECT_FALSE(Open(archive + std::string(65514, 'c')));
  // An archive without entries is just an end record and still opens.
  EXPECT_EQ(Unzip(Open(Zip({})).Get()), Contents());
}

TEST_F(ZipReading, RefusesAnEndRecordThatMakesNoSense) {
  const std::string archive = Zip({{L"a", "data"}});
  // Each disk number, each count, and the directory's size and offset.
  for (const size_t offset : {4, 6, 8, 10, 12, 16}) {
    std::string damaged = archive;
    // With the size or the offset raised by one, the directory would end one byte behind the start
    // of the end record, which no prefix can explain.
    ++ByteOf(damaged, kEndRecord, offset);
    EXPECT_FALSE(Open(damaged)) << offset;
    EXPECT_EQ(LastReadingMessage(), L"Couldn't create/open file");
  }
  // An end record that lacks its last byte is not accepted either.
  EXPECT_FALSE(Open(archive.substr(0, archive.size() - 1)));
  EXPECT_FALSE(Open(""));
}

TEST_F(ZipReading, ChecksTheIndex) {
  const std::string archive = Zip({{L"a", "data"}});
  const ReadingZip zip = Open(archive);
  // Fills the entry with the name "a", so that the empty name further down shows that a failed
  // call clears it.
  ZIPENTRY entry = Describe(zip.Get(), 0);
  // -1 is left out here because GetZipItem accepts it: it describes the whole archive and gives
  // the number of entries as the index. The extracting calls below refuse it.
  for (const int index : {-2, 1}) EXPECT_EQ(GetZipItem(zip.Get(), index, &entry), kZipBadArgument);
  EXPECT_STREQ(entry.name, L"");
  for (const int index : {-1, 1}) {
    EXPECT_EQ(UnzipItem(zip.Get(), index, &entry, sizeof entry), kZipBadArgument);
    EXPECT_EQ(UnzipItem(zip.Get(), index, (folder_ / "a").c_str()), kZipBadArgument);
    EXPECT_EQ(UnzipItemHandle(zip.Get(), index, nullptr), kZipBadArgument);
  }
}

TEST_F(ZipReading, NamesLoseTheirRootsAndStepsUp) {
  // Roots are stripped repeatedly, so "//C:/D:abs/file" loses its slashes and both drives.
  // Everything up to the last step up goes as well: "a/../../x" becomes "x". Dots within a longer
  // name stay. The second byte of 乗 is a backslash in GBK, so cleaning must work on the decoded
  // name, or "乗..\x" would seem to contain a step up. A name of 300 characters is cut to 259,
  // which leaves room for a terminator in 260.
  const std::pair<std::string, std::wstring> kCases[] = {{R"(rb'..\..\evil.txt')", L"evil.txt"},
                                                         {R"(rb'C:\x\y.txt')", L"x\\y.txt"},
                                                         {R"(rb'//C:/D:abs/file')", L"abs/file"},
                                                         {R"(rb'../evil.txt')", L"evil.txt"},
                                                         {R"(rb'a/../../x')", L"x"},
                                                         {R"(rb'a\../b/..\c')", L"c"},
                                                         {R"(rb'../..')", L""},
                                                         {R"(rb'..a/b../c')", L"..a/b../c"},
                                                         {R"('乗..\\x'.encode('gbk'))", L"乗..\\x"},
                                                         {"b'n' * 300", std::wstring(259, L'n')}};
  std::string statements;
  for (const auto& [stored, _] : kCases) statements += "add(" + stored + ")\n";
  const ReadingZip zip = OpenMadeByPython(statements);
  int index = 0;
  for (const auto& [stored, cleaned] : kCases) {
    // Entries keep the order in which Python added them, so the index simply counts along with the
    // table.
    EXPECT_EQ(Describe(zip.Get(), index++).name, cleaned) << stored;
  }
}

TEST_F(ZipReading, AttributesDependOnTheHostSystem) {
  // For a Windows host the low byte counts, reduced to read-only, hidden, system, folder and
  // archive: 0xEF becomes 0x27. For Unix the mode in the upper half decides and the 0x17 below it
  // is ignored. Mode 0555 has no write permission, so that folder gets 0x10 + 0x01 + 0x20 = 0x31,
  // although its name has no slash at the end.
  const ReadingZip zip = OpenMadeByPython(R"(
add(b'windows', create_system=0, external_attr=0x400000EF)
add(b'writable', create_system=3, external_attr=0o100644 << 16 | 0x17)
add(b'folder', create_system=3, external_attr=0o40555 << 16))");
  EXPECT_EQ(Describe(zip.Get(), 0).attr, 0x27u);
  EXPECT_EQ(Describe(zip.Get(), 1).attr, 0x20u);
  EXPECT_EQ(Describe(zip.Get(), 2).attr, 0x31u);
}

TEST_F(ZipReading, AnExtendedTimestampOverridesTheLocalDosTime) {
  // 10:20:30 on 14 September 2020 in a zone eight hours ahead of UTC. DOS times are local, so the
  // value holds only where the tests run in such a zone.
  constexpr int64_t kDos = 1600050030;
  // The "UT" block starts with flags, 1 for the modification, 2 for the access and 4 for the
  // creation time, and the marked times follow in that order. The third entry has only the
  // creation time. The fourth claims all three, but its 5 bytes hold one, so just the first is
  // taken. The unknown "xx" block must be skipped by its length, whether it comes before or after.
  const ReadingZip zip = OpenMadeByPython(R"(
other = b'xx\3\0abc'
for extra in [b'', other + struct.pack('<2sHBiii', b'UT', 13, 7, 0, -5, 7),
              struct.pack('<2sHBi', b'UT', 5, 4, 9), struct.pack('<2sHBi', b'UT', 5, 7, 9) + other]:
    add(b'name%d' % len(extra), date_time=(2020, 9, 14, 10, 20, 30), extra=extra)
)");
  using Times = std::array<int64_t, 3>;
  int index = 0;
  // In the order of modification, access and creation. The times are signed, so -5 lies before
  // 1970, and a time that the block does not give falls back to the DOS time.
  for (const Times& expected :
       {Times{kDos, kDos, kDos}, {0, -5, 7}, {kDos, kDos, 9}, {9, kDos, kDos}}) {
    const ZIPENTRY e = Describe(zip.Get(), index++);
    EXPECT_EQ((Times{UnixSeconds(e.mtime), UnixSeconds(e.atime), UnixSeconds(e.ctime)}), expected);
  }

  // The extracted file has to carry the entry's time, which the host then confirms in its own
  // seconds.
  ASSERT_EQ(UnzipItem(zip.Get(), 0, (folder_ / "file").c_str()), kZipOk);
  EXPECT_TRUE(RunShell(folder_.path(), "test $(stat -c %Y file) = " + std::to_string(kDos)));
}

TEST_F(ZipReading, FindsNamesInUtf8AndThenInTheAnsiCodePage) {
  // The entries have the indexes 0 to 6 used by the table. Two of them are 中文, first in GBK and
  // then in UTF-8.
  const ReadingZip zip = OpenMadeByPython(R"(
for name in [b'README.TXT', '中文'.encode('gbk'), '中文'.encode(), '文件.Txt'.encode('gbk'),
             b'\x81\x41.txt', b'?.txt', b'n' * 256]: add(name)
)");
  // 中文 finds entry 2 although entry 1 comes earlier, as UTF-8 is tried on all entries before the
  // code page. Ignoring case must not touch the second byte of a character: 81 41 and 81 61 differ
  // like "A" and "a" but are 丄 and 乤. A letter outside the code page must not turn into "?" and
  // match "?.txt". The name of 256 bytes is found neither whole nor by its first 255.
  const struct {
    std::wstring name;
    bool ignore_case;
    int index;
  } kCases[] = {{L"README.TXT", false, 0},
                {L"readme.txt", false, -1},
                {L"readme.txt", true, 0},
                {L"中文", false, 2},
                {L"文件.txt", true, 3},
                {L"丄.txt", true, 4},
                {L"乤.txt", true, -1},  // 81 61
                {L"ก.txt", false, -1},  // Not in the code page.
                {std::wstring(255, L'n'), false, -1},
                {std::wstring(256, L'n'), false, -1}};
  for (const auto& [name, ignore_case, expected] : kCases) {
    // A value that no search returns, so that the -1 of a failed one must have been written by the
    // call.
    int index = 99;
    ZIPENTRY entry;
    EXPECT_EQ(FindZipItem(zip.Get(), name.c_str(), ignore_case, &index, &entry),
              expected < 0 ? kZipEntryNotFound : kZipOk);
    EXPECT_EQ(index, expected) << name;
    EXPECT_EQ(entry.index, expected) << name;
  }
}

TEST_F(ZipReading, ExtractsToMemoryInPartsAndThenStartsAgain) {
  // Zeros inflate to many parts from input that has all been consumed.
  const Contents contents = {
      {L"a", Noise(40'500)}, {L"b.gz", Prose(2500)}, {L"c", std::string(3000, '\0')}};
  const std::string archive = Zip(contents, "secret");
  const ReadingZip zip = Open(archive, "secret");
  // Stored rather than deflated because of its extension, and 12 bytes longer than its 2500
  // because of the encryption header.
  EXPECT_EQ(Describe(zip.Get(), 1).comp_size, 2512);
  int index = 0;
  for (const auto& [name, data] : contents) {
    // The second round begins at the first byte again only because the last part of the first
    // round ended the extraction.
    for (const size_t part_size : {1000, 1}) {
      std::string part(part_size, '?');
      for (size_t done = 0; done < data.size(); done += part_size) {
        // The part that reaches the end must already report success, even if it fills the buffer
        // exactly, as the third 1000 of the 3000 zeros does. No extra call with an empty result is
        // needed.
        ASSERT_EQ(UnzipItem(zip.Get(), index, part.data(), part_size),
                  done + part_size < data.size() ? kZipMoreData : kZipOk);
        // The last part may be shorter than the buffer, as with the final 500 of 40,500 bytes, so
        // only the beginning is compared.
        ASSERT_TRUE(part.starts_with(data.substr(done, part_size))) << name << " at " << done;
      }
    }
    ++index;
  }
}

TEST_F(ZipReading, OtherCallsAbandonAPartialExtraction) {
  const std::string archive = Zip({{L"a", "123"}, {L"b", "xyz"}});
  const ReadingZip zip = Open(archive);
  // Fetches one byte, so the value shows whether the extraction went on or started again; 0 would
  // mean that none arrived.
  const auto next = [&](int index) {
    char byte = 0;
    UnzipItem(zip.Get(), index, &byte, 1);
    return byte;
  };
  EXPECT_EQ(next(0), '1');
  // A search that finds nothing leaves the extraction where it was.
  FindZipItem(zip.Get(), L"missing", false, nullptr, nullptr);
  EXPECT_EQ(next(0), '2');
  // Switching to another entry drops the place in the first one, which then starts over.
  EXPECT_EQ(next(1), 'x');
  EXPECT_EQ(next(0), '1');
  // Describing an entry, or finding one as below, abandons the extraction: otherwise the next byte
  // would be '2'.
  Describe(zip.Get(), 0);
  EXPECT_EQ(next(0), '1');
  FindZipItem(zip.Get(), L"a", false, nullptr, nullptr);
  EXPECT_EQ(next(0), '1');
  // An empty buffer is an error, not a request for nothing, and it ends the extraction too.
  EXPECT_EQ(UnzipItem(zip.Get(), 0, nullptr, 0), kZipDataError);
  EXPECT_EQ(next(0), '1');
}

TEST_F(ZipReading, ExtractsBelowTheBaseFolderUnlessTheNameSaysOtherwise) {
  const std::string archive = Zip({{L"a", "data"}, {L"sub/", ""}});
  const ReadingZip zip = Open(archive);
  // Longer than the entry, so remains of the old content would show in the final listing.
  WriteBytes(folder_ / "base" / "old", "something longer");
  ASSERT_EQ(SetUnzipBaseDir(zip.Get(), (folder_ / "base").c_str()), kZipOk);
  // The folders in between are created on the way. Here the name comes from the caller and not
  // from the archive, so it may climb out of the base folder.
  for (const wchar_t* name : {L"old", L"x/y\\z", L"../up"}) {
    EXPECT_EQ(UnzipItem(zip.Get(), 0, name), kZipOk) << name;
  }
  // An absolute name ignores the base folder.
  EXPECT_EQ(UnzipItem(zip.Get(), 0, (folder_ / "absolute").c_str()), kZipOk);
  EXPECT_EQ(UnzipItem(zip.Get(), 1, L"x/made/"), kZipOk);
  // By now "x" is a folder, which a file cannot replace. The next two calls fail the other way
  // round: a folder entry over a file, and file data under a name that ends in a slash.
  EXPECT_EQ(UnzipItem(zip.Get(), 0, L"x"), kZipCannotOpen);
  EXPECT_EQ(UnzipItem(zip.Get(), 1, L"old"), kZipCannotOpen);
  EXPECT_EQ(UnzipItem(zip.Get(), 0, L"x/new/"), kZipCannotOpen);
  EXPECT_EQ(UnzipItem(zip.Get(), 0, L"nul"), kZipCannotOpen);
  // Lists everything, so a folder or partial file left by a refused call would show up.
  EXPECT_EQ(ReadTree(folder_.path()), (Contents{{L"absolute", "data"},
                                                {L"base/", ""},
                                                {L"base/old", "data"},
                                                {L"base/x/", ""},
                                                {L"base/x/made/", ""},
                                                {L"base/x/y/", ""},
                                                {L"base/x/y/z", "data"},
                                                {L"up", "data"}}));
}

TEST_F(ZipReading, NeverWritesThroughALinkBelowTheBaseFolder) {
  const FolderWithLinksOut base(folder_.path());
  const std::string archive = Zip({{L"a", "data"}, {L"sub/", ""}});
  const ReadingZip zip = Open(archive);
  const std::wstring t = base.folder();
  const std::wstring drive = t.substr(0, 2);
  // The drive's current folder, where "Q:root" leads.
  const std::wstring sub = drive + L"\\sub";
  // A link below the drive's current folder that leads to the drive's own root. It tests names
  // like "Q:root\a", which have a drive but no root and so start from that current folder instead
  // of the base folder.
  ASSERT_EQ(RunOnHost({"ln", "-s", HostPath(drive + L"\\"), HostPath(sub + L"\\root")}), 0);
  // Each row gives the base folder, the entry, the target name and the result. A link anywhere on
  // the way is refused, even if the name leaves the base and comes back, is absolute, or reaches
  // the link beside the base. Steps up are resolved in the text first: "out/../in/b" is simply
  // "in/b" and passes, while "./in/../out/a" is "out/a" and does not.
  const struct {
    std::wstring base;
    int index;
    std::wstring name;
    ZipResult result;
  } kCases[] = {
      {t, 0, L"root/mapped", kZipCannotOpen},
      {t, 0, L"root/a", kZipCannotOpen},
      {t, 1, L"root/made/", kZipCannotOpen},
      {t, 0, L"share/mapped", kZipCannotOpen},
      {t, 0, L"out/kept/a", kZipCannotOpen},
      {t, 0, L"out\\new\\a", kZipCannotOpen},
      {t, 0, L"file", kZipCannotOpen},
      {t, 0, L"ghost", kZipCannotOpen},
      {t, 0, L"./in/../out/a", kZipCannotOpen},
      {t, 0, L"..\\t\\root\\a", kZipCannotOpen},
      {t, 0, L"../t/out/kept/b", kZipCannotOpen},
      {t, 0, t + L"\\out\\a", kZipCannotOpen},
      {t + L"\\in", 0, L"..\\root\\a", kZipCannotOpen},
      {sub, 0, drive + L"root\\a", kZipCannotOpen},
      {sub, 1, drive + L"root\\made\\", kZipCannotOpen},
      {sub, 0, drive + L"..\\t\\root\\a", kZipCannotOpen},
      {t, 0, L"in/a", kZipOk},
      {t, 0, L"out/../in/b", kZipOk},
      {t, 1, L"in/made/", kZipOk},
      {t, 0, L"..\\t\\in\\d", kZipOk},
      {t + L"\\in", 0, L"..\\in\\e", kZipOk},
      {sub, 0, drive + L"..\\t\\in\\f", kZipOk},
  };
  for (const auto& row : kCases) {
    ASSERT_EQ(SetUnzipBaseDir(zip.Get(), row.base.c_str()), kZipOk);
    // Checked before each call, because a refusal means something only while the links still
    // exist.
    ASSERT_TRUE(base.InPlace());
    EXPECT_EQ(UnzipItem(zip.Get(), row.index, row.name.c_str()), row.result)
        << row.base << " " << row.name;
  }
  // From the drive's root, whose name ends in a separator.
  ASSERT_EQ(SetUnzipBaseDir(zip.Get(), (t + L"\\..").c_str()), kZipOk);
  ASSERT_TRUE(base.InPlace());
  EXPECT_EQ(UnzipItem(zip.Get(), 0, L"t/in/c"), kZipOk);
  ASSERT_TRUE(base.InPlace());
  EXPECT_EQ(UnzipItem(zip.Get(), 0, L"t/root/a"), kZipCannotOpen);

  EXPECT_TRUE(base.NothingChangedOutside());
  // Exactly the seven accepted targets, one of them a folder.
  EXPECT_EQ(ReadTree(t + L"\\in"), (Contents{{L"a", "data"},
                                             {L"b", "data"},
                                             {L"c", "data"},
                                             {L"d", "data"},
                                             {L"e", "data"},
                                             {L"f", "data"},
                                             {L"made/", ""}}));
}

TEST_F(ZipReading, ExtractsToACallersHandle) {
  const std::string archive = Zip({{L"a", Prose(50'000)}, {L"sub/", ""}});
  const ReadingZip zip = Open(archive);
  Pipe pipe;
  EXPECT_EQ(UnzipItemHandle(zip.Get(), 0, pipe.writing.Get()), kZipOk);
  // A folder has no data, so nothing is written and the pipe holds the text just once at the end.
  EXPECT_EQ(UnzipItemHandle(zip.Get(), 1, pipe.writing.Get()), kZipOk);
  // The reading end does not accept writes, and the caller learns of it as a write failure.
  EXPECT_EQ(UnzipItemHandle(zip.Get(), 0, pipe.reading.Get()), kZipWriteFailed);
  EXPECT_TRUE(pipe.Drain() == Prose(50'000));
}

TEST_F(ZipReading, AWrongPasswordOrABadHeaderLeavesTheTargetAlone) {
  const std::filesystem::path target = folder_ / "target";
  WriteBytes(target, "precious");
  // A header's offsets: the signature, the method, the CRC, each size and the name's length.
  const std::tuple<std::string_view, size_t, ZipResult> kCases[] = {
      {kLocalHeader, 0, kZipBadHeader},   {kLocalHeader, 8, kZipBadHeader},
      {kLocalHeader, 14, kZipBadHeader},  {kLocalHeader, 18, kZipBadHeader},
      {kLocalHeader, 22, kZipBadHeader},  {kLocalHeader, 26, kZipBadHeader},
      {kLocalHeader, 29, kZipReadFailed}, {kCentralHeader, 0, kZipBadHeader}};
  for (const auto& [record, offset, expected] : kCases) {
    std::string archive = Zip({{L"a", "data"}});
    ++ByteOf(archive, record, offset);
    ZIPENTRY entry;
    EXPECT_EQ(GetZipItem(Open(archive).Get(), 0, &entry), expected) << offset;
    // The header is checked before the target is opened, or the old file would already have been
    // emptied.
    EXPECT_EQ(UnzipItem(Open(archive).Get(), 0, target.c_str()), expected) << offset;
  }

  // A wrong password may pass by chance; a changed check byte never does.
  std::string archive = Zip({{L"a", "data"}}, "secret");
  // Skips the local header of 30 bytes, the name of 1 and the extra field of 17, then goes to the
  // last of the 12 bytes of the encryption header, the one that is compared to test the password.
  ++archive[30 + 1 + 17 + 11];
  char byte;
  EXPECT_EQ(UnzipItem(Open(archive, "secret").Get(), 0, &byte, 1), kZipWrongPassword);
  EXPECT_EQ(UnzipItem(Open(archive, "secret").Get(), 0, target.c_str()), kZipWrongPassword);
  EXPECT_EQ(ReadBytes(target), "precious");
}

TEST_F(ZipReading, DamagedDataIsNeverASuccess) {
  // In the local header; the directory has each field two bytes further on.
  constexpr size_t kCrc = 14, kCompressedSize = 18, kSize = 22;
  for (const wchar_t* name : {L"deflated", L"stored.gz"}) {
    // Each change hits the low byte of its field, so the size of 200 becomes 201 or 199.
    for (const auto& [field, change] :
         {std::pair{kCrc, 1}, {kCompressedSize, -5}, {kSize, 1}, {kSize, -1}}) {
      SCOPED_TRACE(testing::Message() << name << " " << field << " " << change);
      std::string archive = Zip({{name, Prose(200)}});
      // The same change goes into both records, because a difference between them would be
      // reported as a bad header before any data is read.
      ByteOf(archive, kLocalHeader, field) += change;
      ByteOf(archive, kCentralHeader, field + 2) += change;
      const ReadingZip zip = Open(archive);
      char buffer[150];
      // The first 150 bytes come out before the damage can be noticed. The call that should
      // deliver the last 50 must fail, so a caller reading in parts cannot trust them until the
      // final success.
      EXPECT_EQ(UnzipItem(zip.Get(), 0, buffer, sizeof buffer), kZipMoreData);
      EXPECT_EQ(UnzipItem(zip.Get(), 0, buffer, sizeof buffer), kZipDataError);
      // Extracting to a file goes through in one call and has to reach the same verdict.
      EXPECT_EQ(UnzipItem(zip.Get(), 0, (folder_ / "a").c_str()), kZipDataError);
    }
  }
}

TEST_F(ZipReading, MutatedArchivesGiveTheTrueDataOrAnError) {
  // The data of the three entries, the folder's being empty. A mutation may lead one entry to
  // another's data, so any of these counts as true.
  const std::set<std::string> intact = {"", Prose(700), Noise(40)};
  const Contents contents = {{L"noise.gz", Noise(40)}, {L"sub/", ""}, {L"text", Prose(700)}};
  const std::vector<std::string> samples = {RepeatableZip(contents, nullptr),
                                            RepeatableZip(contents, "secret")};

  GuardedBuffer room;
  ForEachMutation(samples, [&](std::string_view archive) {
    const ReadingZip zip = Open(archive, "secret");
    // Refusing the whole archive is a correct answer to damage.
    if (!zip) return;
    // The result does not matter; the search only has to survive damaged names.
    FindZipItem(zip.Get(), L"TEXT", true, nullptr, nullptr);
    // The count comes from the damaged archive itself, so every entry that it claims to have is
    // tried.
    for (int index = 0, count = Describe(zip.Get(), -1).index; index < count; ++index) {
      ZIPENTRY entry;
      const ZipResult described = GetZipItem(zip.Get(), index, &entry);
      ASSERT_TRUE(described == kZipOk || described == kZipBadHeader || described == kZipReadFailed);

      constexpr size_t kPartSize = 300;
      std::string data;
      ZipResult result;
      do {
        result = UnzipItem(zip.Get(), index, room.Tail(kPartSize), kPartSize);
        // The whole buffer is appended, even if the last call filled only part of it. The text of
        // 700 bytes takes three calls and gives 900, which the comparison cuts back to the entry's
        // size.
        data.append(room.Tail(kPartSize), kPartSize);
      } while (result == kZipMoreData);
      if (result == kZipOk) {
        ASSERT_TRUE(intact.contains(data.substr(0, entry.unc_size)));
      } else {
        // With the loop over, the only failures accepted are damaged data and a password that does
        // not fit.
        ASSERT_TRUE(result == kZipDataError || result == kZipWrongPassword) << result;
      }
    }
  });
}

}  // namespace
}  // namespace qxtest
