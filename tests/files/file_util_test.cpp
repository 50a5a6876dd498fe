#include "qxutil/files/file_util.h"

#include <memory>
#include <vector>

#include "file_fixture.h"
#include "qxutil/files/file_enumerator.h"
#include "qxutil/files/memory_mapped_file.h"
#include "support/child_process.h"
#include "support/host.h"

namespace qx::file_util {
namespace {

using FileUtil = FilesTest;

TEST_F(FileUtil, TellsFilesFoldersAndMissingPathsApart) {
  Write(L"夹\\件", "12345");
  EXPECT_TRUE(PathExists(Path(L"夹\\件")));
  EXPECT_TRUE(DirectoryExists(Path(L"夹\\")));
  EXPECT_FALSE(DirectoryExists(Path(L"夹\\件")));
  EXPECT_TRUE(PathIsWritable(Path(L"夹")));
  EXPECT_FALSE(PathIsWritable(Path(L"missing")));

  PlatformFileInfo info;
  ASSERT_TRUE(GetFileInfo(Path(L"夹"), &info));
  EXPECT_TRUE(info.is_directory);
  int64_t size = -1;
  EXPECT_FALSE(GetFileSize(Path(L"missing"), &size));
  EXPECT_EQ(size, -1);
  EXPECT_TRUE(GetFileSize(Path(L"夹\\件"), &size));
  EXPECT_EQ(size, 5);

  FilePath path = Path(L"夹\\件");
  EXPECT_FALSE(EnsureEndsWithSeparator(&path));
  path = Path(L"夹");
  EXPECT_TRUE(EnsureEndsWithSeparator(&path) && EnsureEndsWithSeparator(&path));
  EXPECT_EQ(path, Path(L"夹\\"));
}

TEST_F(FileUtil, SetsAndComparesTimes) {
  const Time accessed = Time::FromTimeT(1'000'000'000);
  const Time modified = Time::FromTimeT(1'200'000'000);
  Write(L"sub\\other");
  Write(L"file");
  ASSERT_TRUE(TouchFile(Path(L"file"), accessed, modified));
  EXPECT_FALSE(SetLastModifiedTime(Path(L"missing"), modified));

  PlatformFileInfo info;
  ASSERT_TRUE(GetFileInfo(Path(L"file"), &info));
  EXPECT_EQ(info.last_accessed, accessed);
  EXPECT_EQ(info.last_modified, modified);

  FileEnumerator files(Path(), false, FileEnumerator::FILES);
  ASSERT_EQ(files.Next(), Path(L"file"));
  WIN32_FIND_DATAW record;
  files.GetFindInfo(&record);
  EXPECT_EQ(FileEnumerator::GetLastModifiedTime(record), modified);
  EXPECT_TRUE(HasFileBeenModifiedSince(record, modified));
  EXPECT_FALSE(HasFileBeenModifiedSince(record, modified + TimeDelta::FromSeconds(1)));

  EXPECT_EQ(CountFilesCreatedAfter(Path(), accessed), 2);
  EXPECT_EQ(CountFilesCreatedAfter(Path(), Time::Now() + TimeDelta::FromDays(1)), 0);

  SYSTEMTIME local;
  ASSERT_TRUE(GetFileCreationLocalTime(Text(L"file"), &local));
  SYSTEMTIME utc;
  ::FileTimeToSystemTime(&record.ftCreationTime, &utc);
  EXPECT_EQ(local.wHour, (utc.wHour + 8) % 24);
  EXPECT_FALSE(GetFileCreationLocalTime(Text(L"missing"), &local));
}

TEST_F(FileUtil, MeasuresFolders) {
  WriteTree(L"", SampleTree());
  EXPECT_EQ(ComputeDirectorySize(Path()), 70'009);
  EXPECT_EQ(ComputeFilesSize(Path(), L"*.txt"), 5);
  EXPECT_EQ(ComputeFilesSize(Path(), L"*.dat"), 0);
  EXPECT_FALSE(IsDirectoryEmpty(Path(L"誠實")));
  EXPECT_TRUE(IsDirectoryEmpty(Path(L"empty")));
  EXPECT_TRUE(IsDirectoryEmpty(Path(L"missing")));
}

TEST_F(FileUtil, MeasuresWhatLinksLeadToButNeverAFolderTwiceOnOnePath) {
  WriteTree(L"tree", {{L"x.txt", "12345"}, {L"a\\y.txt", "123456789012"}});
  Write(L"outside\\z", "1234");
  LinkFolder(L"tree\\a\\up", L"tree");
  LinkFolder(L"tree\\a\\self", L"tree\\a");
  LinkFolder(L"tree\\a\\out", L"outside");
  EXPECT_EQ(ComputeDirectorySize(Path(L"tree")), 5 + 12 + 4);
  EXPECT_EQ(ComputeDirectorySize(Path(L"tree\\a\\up\\a")), 12 + 4 + 5);
}

TEST_F(FileUtil, ContainsPathComparesFullForms) {
  const struct {
    const wchar_t *parent, *child;
    bool contained;
  } kCases[] = {
      {L"C:\\a", L"c:/A/b", true},  {L"C:\\a\\", L"C:\\a\\b", true},
      {L"C:\\", L"C:\\a", true},    {L"C:\\", L"C:\\", false},
      {L"C:\\a", L"C:\\a", false},  {L"C:\\a", L"C:\\a\\", true},
      {L"C:\\a", L"C:\\ab", false}, {L"C:\\a", L"C:\\a\\..\\b", false},
  };
  for (const auto& row : kCases) {
    EXPECT_EQ(ContainsPath(FilePath(row.parent), FilePath(row.child)), row.contained)
        << row.parent << " and " << row.child;
  }
}

TEST_F(FileUtil, ResolvesAgainstTheCurrentFolder) {
  FilePath original, current;
  ASSERT_TRUE(GetCurrentDirectoryW(&original));
  ASSERT_TRUE(SetCurrentDirectoryW(Path()));
  EXPECT_TRUE(GetCurrentDirectoryW(&current));
  EXPECT_EQ(current, Path());

  FilePath path(L"a/../文");
  EXPECT_TRUE(AbsolutePath(&path));
  EXPECT_EQ(path, Path(L"文"));
  FilePath too_long(std::wstring(MAX_PATH, L'x'));
  EXPECT_FALSE(AbsolutePath(&too_long));
  SetCurrentDirectoryW(original);
}

TEST_F(FileUtil, NormalizesThroughDeviceNames) {
  WriteTree(L"", {{L"文件", "x"}, {L"empty", ""}, {L"sub\\", ""}});
  FilePath result;
  ASSERT_TRUE(NormalizeFilePath(Path(L"sub\\..\\文件"), &result));
  EXPECT_EQ(result, Path(L"文件"));
  EXPECT_FALSE(NormalizeFilePath(Path(L"empty"), &result));
  EXPECT_FALSE(NormalizeFilePath(Path(L"sub"), &result));

  wchar_t name[MAX_PATH];
  ASSERT_TRUE(::QueryDosDeviceW(L"C:", name, MAX_PATH));
  const std::wstring device = name;
  EXPECT_TRUE(DevicePathToDriveLetterPath(FilePath(device + L"\\a\\b"), &result));
  EXPECT_EQ(result.value(), L"C:\\a\\b");
  EXPECT_FALSE(DevicePathToDriveLetterPath(FilePath(device + L"99\\a"), &result));
}

TEST_F(FileUtil, ReadsWritesAndAppendsExactCounts) {
  const FilePath path = Path(L"한글.bin");
  EXPECT_EQ(AppendToFile(path, "x", 1), -1);
  EXPECT_FALSE(Exists(L"한글.bin"));
  EXPECT_EQ(WriteFile(path, "a\0\n", 3), 3);
  EXPECT_EQ(AppendToFile(path, "bc", 2), 2);
  EXPECT_EQ(WriteFile(path, "x", -1), -1);
  EXPECT_EQ(Read(L"한글.bin"), std::string("a\0\nbc", 5));

  char buffer[8] = {};
  EXPECT_EQ(ReadFile(path, buffer, 4), 4);
  EXPECT_EQ(buffer[4], '\0');
  EXPECT_EQ(ReadFile(path, buffer, 6), -1);
  EXPECT_EQ(buffer[4], 'c');

  EXPECT_EQ(WriteFile(path, nullptr, 0), 0);
  EXPECT_EQ(Read(L"한글.bin"), "");
  EXPECT_EQ(WriteFile(FilePath(kFullDevice), "x", 1), -1);
}

TEST_F(FileUtil, ReadFileToStringAppendsAndSaysWhyItFailed) {
  const std::string bytes = std::string(200'000, '\0') + "\r\n\x1A!";
  Write(L"file", bytes);
  std::string contents = "old";
  EXPECT_TRUE(ReadFileToString(Path(L"file"), &contents));
  EXPECT_EQ(contents, "old" + bytes);
  EXPECT_TRUE(ReadFileToString(Path(L"file"), nullptr));

  EXPECT_FALSE(ReadFileToString(Path(L"missing"), &contents));
  EXPECT_EQ(::GetLastError(), DWORD{ERROR_FILE_NOT_FOUND});
}

TEST_F(FileUtil, AFailedReadIsNotTheEndOfTheFile) {
  const FilePath path(kUnreadableFile);
  ASSERT_TRUE((std::unique_ptr<FILE, ScopedFILEClose>(OpenFile(path, "rb"))));
  std::string contents = "old";
  ::SetLastError(ERROR_SUCCESS);
  EXPECT_FALSE(ReadFileToString(path, &contents));
  EXPECT_NE(::GetLastError(), DWORD{ERROR_SUCCESS});
  EXPECT_EQ(contents, "old");
  EXPECT_FALSE(ReadFileToString(path, nullptr));
  EXPECT_FALSE(ContentsEqual(path, path));
}

TEST_F(FileUtil, ComparesBytesAndLines) {
  const std::string block(65'536, 'x');
  const struct {
    std::string a, b;
    bool same_bytes, same_lines;
  } kCases[] = {
      {"", "", true, true},
      {block, block, true, true},
      {block + "a", block + "b", false, false},
      {block, block + "a", false, false},
      {"a\r\nb\r\n", "a\nb\n", false, true},
      {"a\n", "a", false, false},
      {"a\n", "a\n\n", false, false},
      {"a\rb", "ab", false, false},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(&row - kCases);
    WriteTree(L"", {{L"a", row.a}, {L"b", row.b}});
    EXPECT_EQ(ContentsEqual(Path(L"a"), Path(L"b")), row.same_bytes);
    EXPECT_EQ(TextContentsEqual(Path(L"a"), Path(L"b")), row.same_lines);
  }
  EXPECT_FALSE(ContentsEqual(Path(L"missing"), Path(L"missing")));
  EXPECT_FALSE(TextContentsEqual(Path(L"missing"), Path(L"missing")));
}

TEST_F(FileUtil, TruncatesASharedStreamAtItsPosition) {
  Write(L"file", "123456");
  const std::unique_ptr<FILE, ScopedFILEClose> file(OpenFile(Path(L"file"), "rb+"));
  ASSERT_TRUE(file);
  std::fseek(file.get(), 2, SEEK_SET);
  EXPECT_TRUE(TruncateFile(file.get()));
  EXPECT_EQ(Read(L"file"), "12");
  EXPECT_FALSE(TruncateFile(nullptr));
}

class Enumerator : public FilesTest {
 protected:
  using Names = std::vector<std::wstring>;

  Names Walk(bool recursive, int file_type, const std::wstring& pattern = {},
             const std::wstring& root = {}) const {
    FileEnumerator entries(Path(root), recursive, file_type, pattern);
    Names names;
    for (FilePath path = entries.Next(); !path.empty(); path = entries.Next()) {
      names.push_back(path.value().substr(Text(root).size() + 1));
    }
    EXPECT_TRUE(entries.Next().empty());
    return names;
  }
};

TEST_F(Enumerator, FiltersByKindAndByPatternInTheFirstFolderOnly) {
  constexpr int kFiles = FileEnumerator::FILES;
  constexpr int kFolders = FileEnumerator::DIRECTORIES;
  constexpr int kDotDot = FileEnumerator::INCLUDE_DOT_DOT;
  WriteTree(L"", {{L"a\\1.txt", ""}, {L"b.txt\\c\\2", ""}, {L"d.txt", ""}, {L"e", ""}});

  EXPECT_EQ(Walk(false, kFiles), (Names{L"d.txt", L"e"}));
  EXPECT_EQ(Walk(false, kFolders | kDotDot), (Names{L"..", L"a", L"b.txt"}));
  EXPECT_EQ(Walk(true, kFiles | kFolders),
            (Names{L"a", L"b.txt", L"d.txt", L"e", L"b.txt\\c", L"b.txt\\c\\2", L"a\\1.txt"}));
  EXPECT_EQ(Walk(true, kFiles, L"*.txt"), (Names{L"d.txt", L"b.txt\\c\\2"}));
  EXPECT_EQ(Walk(true, kFolders | kDotDot), (Names{L"a", L"b.txt", L"b.txt\\c"}));
}

TEST_F(Enumerator, EntersLinksButNoFolderThatItIsAlreadyIn) {
  constexpr int kFiles = FileEnumerator::FILES;
  constexpr int kFolders = FileEnumerator::DIRECTORIES;
  WriteTree(L"tree", {{L"x.txt", ""}, {L"a\\y.txt", ""}});
  Write(L"outside\\z");
  LinkFolder(L"tree\\a\\up", L"tree");
  LinkFolder(L"tree\\a\\out", L"outside");
  EXPECT_EQ(Walk(true, kFiles | kFolders, {}, L"tree"),
            (Names{L"a", L"x.txt", L"a\\out", L"a\\up", L"a\\y.txt", L"a\\out\\z"}));
  EXPECT_EQ(Walk(true, kFiles, L"a", L"tree"), (Names{L"a\\y.txt", L"a\\out\\z"}));
  EXPECT_EQ(Walk(false, kFolders, {}, L"tree\\a"), (Names{L"out", L"up"}));
}

using MappedFile = FilesTest;

TEST_F(MappedFile, MapsOneFileThatIsNotEmpty) {
  WriteTree(L"", {{L"empty", ""}, {L"文", "abc"}, {L"other", "x"}});
  MemoryMappedFile file;
  EXPECT_FALSE(file.Initialize(Path(L"missing")));
  EXPECT_FALSE(file.Initialize(Path(L"empty")));
  EXPECT_FALSE(file.InitializeAsImageSection(Path(L"文")));
  EXPECT_EQ(file.length(), INVALID_FILE_SIZE);

  ASSERT_TRUE(file.Initialize(Path(L"文")));
  EXPECT_FALSE(file.Initialize(Path(L"other")));
  EXPECT_EQ(std::string(file.data(), file.data() + file.length()), "abc");

  MemoryMappedFile image;
  ASSERT_TRUE(image.InitializeAsImageSection(FilePath(qxtest::ThisProgram())));
  EXPECT_EQ(image.length(), std::filesystem::file_size(qxtest::ThisProgram()));
}

TEST_F(MappedFile, RefusesAFileOf4GiBAndClosesItsHandle) {
  Write(L"huge");
  ASSERT_EQ(qxtest::RunOnHost({"truncate", "-s", "4294967301", qxtest::HostPath(Text(L"huge"))}),
            0);
  MemoryMappedFile file;
  EXPECT_FALSE(file.Initialize(Hold(L"huge").Detach()));
  EXPECT_TRUE(::DeleteFileW(Text(L"huge").c_str()));
}

}  // namespace
}  // namespace qx::file_util
