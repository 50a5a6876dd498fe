#include "qxutil/files/qx_file.h"

#include <sys/stat.h>
#include <winternl.h>

#include <algorithm>
#include <regex>
#include <vector>

#include "file_fixture.h"
#include "qxutil/strings/code_pages.h"
#include "support/fresh_process.h"
#include "support/import_hook.h"
#include "support/mapped_roots.h"

namespace qx {
namespace {

// In code page 936, 誠 is D5 5C and 東 is 96 7C: they end in the bytes of '\' and '|'.
std::string Narrow(const std::wstring& text) { return SysWideToNativeMB(text); }

TEST(QXFileTexts, NarrowAndWidePathsComeApartAlike) {
  const struct {
    std::wstring path, folder, name, extension, without_extension;
  } kCases[] = {
      {L"", L".\\", L"", L"", L""},
      {L"file.txt", L".\\", L"file.txt", L"txt", L"file"},
      {L"a/b.tar.gz", L"a/", L"b.tar.gz", L"gz", L"a/b.tar"},
      {L"C:\\dir.old\\file", L"C:\\dir.old\\", L"file", L"", L"C:\\dir.old\\file"},
      {L"a\\", L"a\\", L"", L"", L"a\\"},
      {L"archive.", L".\\", L"archive.", L"", L"archive"},
      {L".cfg", L".\\", L".cfg", L"cfg", L""},
      {L"誠\\誠實.誠", L"誠\\", L"誠實.誠", L"誠", L"誠\\誠實"},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(testing::PrintToString(row.path));
    EXPECT_EQ(QXFile::ExtractFilePath(row.path), row.folder);
    EXPECT_EQ(QXFile::ExtractFileName(row.path), row.name);
    EXPECT_EQ(QXFile::ExtractFileExt(row.path), row.extension);
    EXPECT_EQ(QXFile::ReplaceFileExt(row.path, L"한"), row.without_extension + L".한");

    const std::string path = Narrow(row.path);
    EXPECT_EQ(QXFile::ExtractFilePath(path), Narrow(row.folder));
    EXPECT_EQ(QXFile::ExtractFileName(path), Narrow(row.name));
    EXPECT_EQ(QXFile::ExtractFileExt(path), Narrow(row.extension));
    EXPECT_EQ(QXFile::ReplaceFileExt(path, "x"), Narrow(row.without_extension) + ".x");
  }
  EXPECT_EQ(QXFile::ExtractFileName("\xD5/\xFF\xD5"), "\xFF\xD5");
}

TEST(QXFileTexts, BytesPairUpOnlyInADoubleByteCodePage) {
  if (!qxtest::InFreshProcess({.code_page = qxtest::CodePage::k1252})) return;
  EXPECT_EQ(QXFile::ExtractFileName("\xD5\\name"), "name");
  EXPECT_FALSE(QXFile::IsValidFileName("\x96|"));
}

TEST(QXFileTexts, SimplifyDirectoryNeverLosesTheRoot) {
  const std::pair<std::wstring, std::wstring> kCases[] = {
      {L"", L""},
      {L"/", L"\\"},
      {L"//", L"\\"},
      {L"/.", L"\\"},
      {L"/..", L"\\"},
      {L"C:/", L"C:"},
      {L"a///b", L"a\\b"},
      {L"a/././b/.", L"a\\b"},
      {L"C:/a//b/./c/../d/", L"C:\\a\\b\\d"},
      {L"C:/../x", L"C:\\..\\x"},
      {L"/../../x", L"\\x"},
      {L"/a/../../x", L"\\x"},
      {L"a/../../x", L"..\\x"},
      {L"./../../x", L".\\..\\..\\x"},
      {L"a/b/..", L"a\\b\\.."},
      {L"//host/", L"\\\\host"},
      {L"//host/share/", L"\\\\host\\share"},
      {L"//host//share/a/../../x", L"\\\\host\\share\\x"},
      {L"誠/誠/../誠", L"誠\\誠"},
  };
  for (const auto& [path, simplified] : kCases) {
    EXPECT_EQ(QXFile::SimplifyDirectory(Narrow(path)), Narrow(simplified)) << Narrow(path);
  }
}

TEST(QXFileTexts, ClassifiesNames) {
  EXPECT_TRUE(QXFile::IsAbsolute(" \tD:x"));
  EXPECT_FALSE(QXFile::IsAbsolute("\\\\x\\y") || QXFile::IsAbsolute("D") ||
               QXFile::IsAbsolute(" "));
  EXPECT_TRUE(QXFile::StartWindowsPanfu("d:"));
  EXPECT_FALSE(QXFile::StartWindowsPanfu(" d:"));

  EXPECT_TRUE(QXFile::IsValidFileName("") && QXFile::IsValidFileName(Narrow(L"誠 東.txt")));
  for (const char reserved : std::string_view("\\/:*?\"<>|")) {
    EXPECT_FALSE(QXFile::IsValidFileName(Narrow(L"誠") + reserved)) << reserved;
  }
  EXPECT_TRUE(QXFile::CanExecutable("C:\\a\\B.EXE") && QXFile::CanExecutable("a.bat"));
  EXPECT_FALSE(QXFile::CanExecutable("a.exe\\b") || QXFile::CanExecutable("a.cmd"));
}

TEST(QXFileTexts, ExtractUrlFilePathKnowsOneScheme) {
  const std::pair<std::string, std::string> kCases[] = {
      {"HTTP://host/A/b", "A/b"},    {"http://host", "http://host"},
      {"http://host/", ""},          {"host/a", "a"},
      {"https://host/a", "/host/a"}, {"x/http://host/a", "/host/a"},
  };
  for (const auto& [url, path] : kCases) EXPECT_EQ(QXFile::ExtractUrlFilePath(url), path) << url;
}

TEST(QXException, EndsInTheSystemsWordsIfThereAreAny) {
  const std::string known = QXFileException("copy failed", ERROR_FILE_NOT_FOUND).what();
  EXPECT_TRUE(known.starts_with("copy failed :") && known.ends_with("\r\n")) << known;
  EXPECT_STREQ(QXException("odd", 0x2345'6789).what(), "odd :");
}

class QXFileTest : public FilesTest {
 protected:
  QXFileTest() { WriteTree(L"源", SampleTree()); }

  // The path that the copy's exception names.
  std::wstring CopyFault(const std::wstring& from, const std::wstring& to, bool remove_first) {
    constexpr std::string_view kStart = "[QXFile::copyFile] error: ";
    try {
      QXFile::CopyFileW(from, to, remove_first);
    } catch (const QXFileException& error) {
      const std::string text = error.what();
      EXPECT_TRUE(text.starts_with(kStart)) << text;
      EXPECT_NE(error.error_code(), ERROR_SUCCESS);
      return SysNativeMBToWide(text.substr(kStart.size(), text.find(" :") - kStart.size()));
    }
    return L"no exception";
  }
};

TEST_F(QXFileTest, ExistenceTestsLookAtTheMode) {
  const std::wstring file = Text(L"源\\한글😀.bin");
  const std::wstring folder = Text(L"源\\誠實\\");
  EXPECT_TRUE(QXFile::IsFileExist(file, _S_IFREG) && QXFile::IsFileExist(file, _S_IWRITE));
  EXPECT_FALSE(QXFile::IsFileExist(file, _S_IFDIR | _S_IEXEC));
  EXPECT_TRUE(QXFile::IsFileExistEx(file, _S_IFDIR));
  EXPECT_FALSE(QXFile::IsFileExistEx(folder, _S_IFDIR));
  EXPECT_TRUE(QXFile::IsFileExistEx(Narrow(folder), _S_IFDIR));
  EXPECT_TRUE(QXFile::IsDirectoryExist(Narrow(folder)) && QXFile::IsDirectoryExist("C:"));
  EXPECT_TRUE(QXFile::PathFileExists(file) && QXFile::PathFileExists(folder));
  EXPECT_FALSE(QXFile::PathFileExists(Text(L"missing")));
}

TEST_F(QXFileTest, MakesFoldersAndFiles) {
  const auto rooted = [&](const wchar_t* name) { return Text(name).substr(2); };
  EXPECT_TRUE(QXFile::MakeDirRecursive(Narrow(Text(L"m/誠/gone/../a/"))));
  EXPECT_TRUE(QXFile::MakeDir(Narrow(Text(L"m\\誠"))));
  EXPECT_FALSE(QXFile::MakeDir(Narrow(Text(L"m\\no\\parent"))));
  EXPECT_TRUE(QXFile::MakeSureFileExist(Text(L"m\\한\\file")));

  const std::filesystem::path original = std::filesystem::current_path();
  std::filesystem::current_path(Text());
  EXPECT_TRUE(QXFile::MakeDirRecursive(rooted(L"m\\r\\1")));
  EXPECT_TRUE(QXFile::MakeSureDirExists(rooted(L"m\\s\\2\\").c_str()));
  std::filesystem::current_path(original);

  EXPECT_EQ(ReadTree(L"m"), (Tree{{L"誠\\", ""},
                                  {L"誠\\a\\", ""},
                                  {L"한\\", ""},
                                  {L"한\\file", ""},
                                  {L"r\\", ""},
                                  {L"r\\1\\", ""},
                                  {L"s\\", ""},
                                  {L"s\\2\\", ""}}));

  EXPECT_FALSE(QXFile::MakeDirRecursive("C:\\"));
  EXPECT_FALSE(QXFile::MakeSureDirExists(L""));
  EXPECT_FALSE(QXFile::MakeSureDirExists(Text(L"源\\说明.txt\\sub").c_str()));
  EXPECT_FALSE(QXFile::MakeSureFileExist(Text(L"源\\empty")));
  EXPECT_TRUE(QXFile::MakeSureFileExist(Text(L"源\\说明.txt")));
  EXPECT_EQ(ReadTree(L"源"), SampleTree());
}

TEST_F(QXFileTest, MakesAFileInADrivesRoot) {
  const std::wstring path = L"C:\\" + Path().BaseName().value();
  EXPECT_TRUE(QXFile::MakeSureFileExist(path));
  EXPECT_TRUE(::DeleteFileW(path.c_str()));
}

TEST_F(QXFileTest, AFileThatAppearsMeanwhileIsNotEmptied) {
  {
    const qxtest::ImportHook not_there_yet(
        "GetFileAttributesW", +[](LPCWSTR path) {
          return std::wstring_view(path).ends_with(L".txt") ? INVALID_FILE_ATTRIBUTES
                                                            : ::GetFileAttributesW(path);
        });
    QXFile::MakeSureFileExist(Text(L"源\\说明.txt"));
  }
  EXPECT_EQ(ReadTree(L"源"), SampleTree());
}

TEST_F(QXFileTest, ListsEachFolderBeforeItsContentsAndEntersNoLink) {
  WriteTree(L"l", {{L"a\\한", ""}, {L"c", ""}});
  LinkFolder(L"l\\b", L"源");
  std::vector<std::wstring> paths = {L"kept"};
  QXFile::ListDirectory(Text(L"l/"), paths, true);
  QXFile::ListDirectory(Text(L"missing"), paths, true);
  QXFile::ListDirectory(L"", paths, false);
  EXPECT_EQ(paths, (std::vector<std::wstring>{L"kept", Text(L"l\\a"), Text(L"l\\a\\한"),
                                              Text(L"l\\b"), Text(L"l\\c")}));

  std::vector<std::string> narrow;
  QXFile::ListDirectory(Narrow(Text(L"源\\誠實")), narrow, false);
  EXPECT_EQ(narrow.size(), 2u);
  EXPECT_EQ(std::ranges::count(narrow, Narrow(Text(L"源\\誠實\\数据.dat"))), 1);
}

TEST_F(QXFileTest, NarrowCopyAndRemovalReachNamesOutsideTheCodePage) {
  Write(L"誠\\说明.txt", "an older and longer text");
  QXFile::CopyFileW(Narrow(Text(L"源")), Narrow(Text(L"誠")), false);
  EXPECT_EQ(ReadTree(L"誠"), SampleTree());

  EXPECT_EQ(QXFile::RemoveFile(Narrow(Text(L"誠"))), -1);
  EXPECT_EQ(ReadTree(L"誠"), SampleTree());
  EXPECT_EQ(QXFile::RemoveFile(Narrow(Text(L"誠")), true), 0);
  EXPECT_FALSE(Exists(L"誠"));
  EXPECT_EQ(QXFile::RemoveFile(Narrow(Text(L"誠")), true), -1);
}

TEST_F(QXFileTest, CopyTakesWhatALinkHoldsAndTheReadOnlyMark) {
  Write(L"from\\locked", "x");
  ::SetFileAttributesW(Text(L"from\\locked").c_str(), FILE_ATTRIBUTE_READONLY);
  LinkFolder(L"from\\link", L"源");
  QXFile::CopyFileW(Text(L"from"), Text(L"to"), true);
  EXPECT_EQ(ReadTree(L"to\\link"), SampleTree());
  EXPECT_TRUE(::GetFileAttributesW(Text(L"to\\locked").c_str()) & FILE_ATTRIBUTE_READONLY);
}

TEST_F(QXFileTest, AFailedCopyNamesThePathAndLosesNothing) {
  LinkFolder(L"alias", L"源");
  const std::wstring file = Text(L"源\\说明.txt");
  for (const std::wstring& to : {file, Text(L"alias\\说明.TXT"), Text(L"no\\parent")}) {
    EXPECT_EQ(CopyFault(file, to, true), to);
  }
  for (const std::wstring& to : {Text(L"源"), Text(L"源\\new"), Text(L"alias\\empty"), file}) {
    EXPECT_EQ(CopyFault(Text(L"源"), to, true), to);
  }
  EXPECT_EQ(CopyFault(Text(L"源\\empty"), file, true), file);
  EXPECT_EQ(CopyFault(Text(L"missing"), file, true), Text(L"missing"));
  EXPECT_EQ(CopyFault(file, kFullDevice, false), kFullDevice);
  EXPECT_EQ(CopyFault(kUnreadableFile, Text(L"partial"), false), kUnreadableFile);
  EXPECT_EQ(ReadTree(L"源"), SampleTree());
}

TEST_F(QXFileTest, NoCopyGoesIntoItselfUnderAnyName) {
  for (const std::wstring& to : {L"\\??\\" + Text(L"源\\誠實\\copy"),
                                 L"\\\\?\\" + Text(L"源\\new\\"), L"\\??\\" + Text(L"源")}) {
    EXPECT_EQ(CopyFault(Text(L"源"), to, false), to);
    EXPECT_EQ(ReadTree(L"源"), SampleTree());
  }
}

TEST_F(QXFileTest, ACopyLeavesOutALinkToAFolderItIsInside) {
  LinkFolder(L"源\\誠實\\up", L"源");
  LinkFolder(L"源\\誠實\\again", L"源\\誠實");
  QXFile::CopyFileW(Text(L"源"), Text(L"copy"), false);
  EXPECT_EQ(ReadTree(L"copy"), SampleTree());
}

TEST_F(QXFileTest, ACopyIntoTheParentNeverOverwritesItsSource) {
  WriteTree(L"p\\n", {{L"n\\z", "inner"}, {L"z", "outer"}});
  EXPECT_EQ(CopyFault(Text(L"p\\n"), Text(L"p"), false), Text(L"p\\n"));
  EXPECT_EQ(Read(L"p\\n\\z"), "outer");

  QXFile::CopyFileW(Text(L"源\\誠實"), Text(L"源"), false);
  EXPECT_EQ(Read(L"源\\数据.dat"), "data");
}

TEST_F(QXFileTest, AFolderThatCannotBeListedFailsTheCopy) {
  // The copy lists each folder through its handle.
  static constexpr NTSTATUS kStatusAccessDenied = static_cast<NTSTATUS>(0xC0000022);
  const qxtest::ImportHook denial(
      "NtQueryDirectoryFile",
      +[](HANDLE, HANDLE, PIO_APC_ROUTINE, void*, IO_STATUS_BLOCK*, void*, ULONG,
          FILE_INFORMATION_CLASS, BOOLEAN, UNICODE_STRING*,
          BOOLEAN) -> NTSTATUS { return kStatusAccessDenied; });
  EXPECT_EQ(CopyFault(Text(L"源"), Text(L"copy"), false), Text(L"源"));
}

TEST_F(QXFileTest, AFailedCloseFailsTheWrite) {
  const qxtest::ImportHook late_failure(
      "CloseHandle", +[](HANDLE handle) -> BOOL {
        ::CloseHandle(handle);
        ::SetLastError(ERROR_DISK_FULL);
        return FALSE;
      });
  EXPECT_EQ(QXFile::Save2file(Text(L"saved"), "bytes"), -1);
  EXPECT_EQ(CopyFault(Text(L"源\\说明.txt"), Text(L"copy"), false), Text(L"copy"));
}

TEST_F(QXFileTest, RemovalLeavesALinksTargetAlone) {
  Write(L"tree\\file");
  LinkFolder(L"tree\\link", L"源");
  LinkFolder(L"tree\\link to empty", L"源\\empty");
  LinkFolder(L"link", L"源");
  for (const wchar_t* name : {L"tree", L"link"}) {
    const int result = QXFile::RemoveFile(Text(name), true);
    EXPECT_EQ(result, Exists(name) ? -1 : 0) << name;
  }
  EXPECT_FALSE(Exists(L"tree\\file"));
  EXPECT_EQ(ReadTree(L"源"), SampleTree());
}

TEST_F(QXFileTest, RemovalTakesOnlyTheLinkUnderAnyName) {
  const qxtest::MappedRoots roots(Text(L"drive"), Text(L"server"));
  for (const std::wstring& link : roots.LinkNames()) {
    for (const bool recursive : {false, true}) {
      EXPECT_TRUE(roots.UntouchedBy([&] { QXFile::RemoveFile(link, recursive); }))
          << testing::PrintToString(link) << recursive;
    }
  }
}

TEST_F(QXFileTest, RemovalTakesWhatItCanAndThenFails) {
  ScopedKernelHandle held = Hold(L"源\\说明.txt");
  EXPECT_EQ(QXFile::RemoveFile(Text(L"源"), true), -1);
  held.Close();
  EXPECT_EQ(ReadTree(L"源").size(), 1u);
}

TEST_F(QXFileTest, RemovalNeverStartsAtARoot) {
  const qxtest::MappedRoots roots(Text(L"drive"), Text(L"server"));
  for (const std::wstring& root : roots.RootNames()) {
    SCOPED_TRACE(testing::PrintToString(root));
    EXPECT_TRUE(roots.UntouchedBy([&] { EXPECT_EQ(QXFile::RemoveFile(root, true), -1); }));
  }
  EXPECT_EQ(QXFile::RemoveFile(roots.drive() + L"\\sub\\..\\誠實", true), 0);
  EXPECT_EQ(QXFile::RemoveFile(Narrow(roots.share() + L"/empty")), 0);
  EXPECT_FALSE(Exists(L"drive\\誠實") || Exists(L"server\\share\\empty"));
}

TEST_F(QXFileTest, SavesLoadsAndRenames) {
  const std::string bytes("a\0\n", 3);
  EXPECT_EQ(QXFile::Save2file(Text(L"한"), bytes), 0);
  EXPECT_EQ(QXFile::Save2file(kFullDevice, bytes), -1);
  EXPECT_NE(QXFile::RenameFile(Text(L"한"), Text(L"源\\说明.txt")), 0);
  EXPECT_EQ(QXFile::RenameFile(Text(L"한"), Text(L"誠")), 0);
  EXPECT_EQ(QXFile::Load2str(Narrow(Text(L"誠"))), bytes);
  EXPECT_EQ(QXFile::Load2str(Text(L"한")), "");

  std::vector<char> loaded = {'>'};
  EXPECT_TRUE(QXFile::Load2str(Text(L"誠"), loaded));
  EXPECT_FALSE(QXFile::Load2str(kUnreadableFile, loaded));
  EXPECT_EQ(std::string(loaded.begin(), loaded.end()), '>' + bytes);
}

TEST_F(QXFileTest, MeasuresAStreamWithoutMovingIt) {
  FILE* const file = ::_wfopen(Text(L"源\\说明.txt").c_str(), L"rb");
  ASSERT_TRUE(file);
  std::fgetc(file);
  EXPECT_EQ(QXFile::GetFileSize(file), 5);
  EXPECT_EQ(QXFile::GetFilePos(file), 1u);
  std::fclose(file);
  EXPECT_EQ(QXFile::GetFileSize(nullptr), 0);
}

TEST_F(QXFileTest, SuggestsATemporaryNameWithoutCreatingIt) {
  const std::wstring folder = Text(L"源\\empty\\");
  const std::wstring path = QXFile::GetTempFileNameW(folder, L"abcdef");
  ASSERT_TRUE(path.starts_with(folder));
  EXPECT_TRUE(std::regex_match(path.substr(folder.size()), std::wregex(L"abc[0-9A-F]{4}\\.tmp")));
  EXPECT_EQ(ReadTree(L"源\\empty"), Tree());
  EXPECT_EQ(QXFile::GetTempFileNameW(folder, L""), L"");
}

TEST_F(QXFileTest, GivesUpWhenEveryTemporaryNameIsTakenEvenByAFolder) {
  const qxtest::ImportHook one_name(
      "CoCreateGuid", +[](GUID* guid) {
        *guid = {};
        return S_OK;
      });
  WriteTree(L"abc0000.tmp", {});
  EXPECT_EQ(QXFile::GetTempFileNameW(Text() + L'\\', L"abc"), L"");
}

}  // namespace
}  // namespace qx
