#include <cstdlib>
#include <functional>
#include <memory>
#include <regex>

#include "file_fixture.h"
#include "files/path_text.h"
#include "qxutil/files/file_util.h"
#include "qxutil/files/qx_file.h"
#include "support/host.h"
#include "support/import_hook.h"
#include "support/mapped_roots.h"
#include "support/other_volume.h"

// After <windows.h>, which it needs.
#include <shellapi.h>

namespace qx::file_util {
namespace {

class FileOperations : public FilesTest {
 protected:
  FileOperations() { WriteTree(L"源", SampleTree()); }
};

TEST_F(FileOperations, CreateDirectoryMakesEveryLevelUnlessAFileIsInTheWay) {
  EXPECT_TRUE(CreateDirectoryW(Path(L"a/한\\\\c\\")));
  EXPECT_TRUE(Exists(L"a\\한\\c"));
  EXPECT_TRUE(CreateDirectoryW(Path(L"a")));
  EXPECT_FALSE(CreateDirectoryW(Path(L"源\\说明.txt")));
  EXPECT_FALSE(CreateDirectoryW(Path(L"源\\说明.txt\\sub")));
  // No test maps B:, while the mapped roots of a test that runs beside this one may take Q:.
  EXPECT_FALSE(CreateDirectoryW(FilePath(L"B:\\a")));
  EXPECT_FALSE(CreateDirectoryW(FilePath()));
}

TEST_F(FileOperations, DeleteTakesATreeOnlyWhenRecursive) {
  EXPECT_FALSE(Delete(Path(L"源"), false));
  EXPECT_FALSE(Delete(FilePath(L"\\??\\" + Text(L"源")), false));
  EXPECT_FALSE(Delete(FilePath(L"\\\\?\\" + Text(L"源\\")), false));
  EXPECT_EQ(ReadTree(L"源"), SampleTree());
  EXPECT_TRUE(Delete(Path(L"源\\empty"), false));
  EXPECT_TRUE(Delete(Path(L"源\\한글😀.bin"), false));
  EXPECT_TRUE(Delete(Path(L"源/"), true));
  EXPECT_EQ(ReadTree(), Tree());
  EXPECT_TRUE(Delete(Path(L"源"), true));
  EXPECT_TRUE(Delete(Path(L"源\\*"), false));
}

TEST_F(FileOperations, DeleteExpandsWildcards) {
  WriteTree(L"w", {{L"a.tmp", ""}, {L"b.txt", ""}, {L"c.tmp\\d.tmp", ""}});
  EXPECT_TRUE(Delete(Path(L"w\\*.tmp"), false));
  EXPECT_EQ(ReadTree(L"w"), (Tree{{L"b.txt", ""}, {L"c.tmp\\", ""}, {L"c.tmp\\d.tmp", ""}}));
  EXPECT_TRUE(Delete(Path(L"w\\*.tmp"), true));
  EXPECT_EQ(ReadTree(L"w"), (Tree{{L"b.txt", ""}}));
}

TEST_F(FileOperations, DeleteFailsWhileSomethingStays) {
  const ScopedKernelHandle held = Hold(L"源\\誠實\\数据.dat");
  EXPECT_FALSE(Delete(Path(L"源\\誠實\\数据.dat"), false));
  EXPECT_FALSE(Delete(Path(L"源\\*"), true));
  EXPECT_FALSE(Delete(Path(L"源"), true));
}

TEST_F(FileOperations, DeleteRefusesWhatWouldNameAnotherEntry) {
  EXPECT_FALSE(Delete(FilePath(Text(L"源") + L'\0' + L"x"), true));
  EXPECT_EQ(ReadTree(L"源"), SampleTree());

  // Taken as they stand, such names mean different entries to different systems.
  for (const std::wstring& name :
       {L"\\\\?\\" + Text(L"源\\.\\誠實"), L"\\\\?\\" + Text(L"源\\..\\源")}) {
    EXPECT_FALSE(Delete(FilePath(name), true)) << testing::PrintToString(name);
    EXPECT_EQ(::GetLastError(), DWORD{ERROR_INVALID_NAME}) << testing::PrintToString(name);
  }
  EXPECT_EQ(ReadTree(L"源"), SampleTree());

  std::wstring longest = Text(L"x");
  longest.resize(MAX_PATH - 1, L'x');
  EXPECT_TRUE(Delete(FilePath(longest), false));
  EXPECT_FALSE(Delete(FilePath(longest + L'x'), false));
}

// Also the forms that Wine resolves before they get here, but Windows leaves as they are.
TEST(RootPaths, AreKnownInEveryFullForm) {
  const std::pair<std::wstring, bool> kRows[] = {
      {L"C:\\", true},
      {L"C:\\a", false},
      {L"C:/a/../..", true},
      {L"C:\\a\\.\\", false},
      {L"\\\\?\\", true},
      {L"\\\\?\\C:\\", true},
      {L"\\\\?\\C:\\a", false},
      {L"\\\\?\\C:\\a\\..", true},
      {L"\\\\?\\C:\\a\\b\\..", false},
      {L"\\\\.\\C:", true},
      {L"\\\\.\\pipe\\name", false},
      {L"\\\\?\\Volume{6e0a9c1c-0000-0000-0000-100000000000}\\", true},
      {L"\\\\host", true},
      {L"\\\\host\\share", true},
      {L"\\\\host\\share\\a", false},
      {L"\\\\?\\UNC\\host\\share\\", true},
      {L"\\\\?\\unc\\host\\share\\a\\..", true},
      {L"\\\\?\\UNC\\host\\share\\a", false},
  };
  for (const auto& [full, is_root] : kRows) {
    EXPECT_EQ(detail::IsRootPath(full), is_root) << testing::PrintToString(full);
  }
}

TEST(Wildcards, MatchAsASearchOfAFolderReadsThem) {
  const struct {
    const wchar_t* name;
    const wchar_t* pattern;
    bool matches;
  } kRows[] = {
      {L"a.txt", L"*.txt", true},     {L"a.b.txt", L"*.txt", true}, {L"a.txt.bak", L"*.txt", false},
      {L"A.TXT", L"*.txt", true},     {L"Ä.txt", L"ä.TXT", true},   {L"说明.txt", L"说明.*", true},
      {L"readme", L"*.*", true},      {L"a.b", L"*.*", true},       {L"readme", L"*.", true},
      {L"a.b", L"*.", false},         {L"a", L"a.*", true},         {L"a.b.c", L"a.*", true},
      {L"a.b.c", L"*.c", true},       {L"a.txt", L"a?.txt", true},  {L"ab.txt", L"a?.txt", true},
      {L"abc.txt", L"a?.txt", false}, {L"a", L"a?", true},          {L"abc", L"a?", false},
      {L"ab.tmp", L"?.tmp", false},   {L"abc", L"abc.", true},      {L"abc", L"*", true},
      {L"abc", L"a*c*", true},        {L"abcb", L"*b", true},       {L"abc", L"b*", false},
  };
  for (const auto& row : kRows) {
    EXPECT_EQ(detail::MatchesWildcards(row.name, row.pattern), row.matches)
        << testing::PrintToString(row.name) << " " << testing::PrintToString(row.pattern);
  }
}

TEST_F(FileOperations, DeleteNeverStartsAtARoot) {
  const qxtest::MappedRoots roots(Text(L"drive"), Text(L"server"));
  for (const std::wstring& root : roots.RootNames()) {
    SCOPED_TRACE(testing::PrintToString(root));
    EXPECT_TRUE(roots.UntouchedBy([&] { EXPECT_FALSE(Delete(FilePath(root), true)); }));
  }
}

// A pattern in a root would empty the whole drive or share, however the root was named or reached.
TEST_F(FileOperations, DeleteRefusesAPatternWhoseFolderIsARoot) {
  const qxtest::MappedRoots roots(Text(L"drive"), Text(L"server"));
  const std::wstring& d = roots.drive();
  const std::wstring sub = d + L"\\sub";  // The current folder, which InPlace() asks for.
  const struct {
    std::wstring pattern;
    bool recursive;
    // Handed over from a current folder on another drive, where "Q:" means the root of Q:.
    bool from_elsewhere = false;
  } kRows[] = {
      {d + L"\\*", true},
      {d + L"/*", true},
      {d + L"*", true, true},
      {d + L"*.txt", false, true},
      {L"\\\\?\\" + d + L"\\*", true},
      {L"\\??\\" + d + L"\\*", true},
      {L"\\\\?\\GLOBALROOT\\??\\" + d + L"\\*", true},
      {d + L"\\sub\\..\\*", true},
      {d + L"\\*.txt", false},
      {d + L"\\l\\root\\*", true},
      {L"\\\\?\\" + d + L"\\l\\root\\*.txt", false},
      {d + L"..\\*", true},
      {L"..\\*", true},
      {L"\\*", true},
      {L"\\*.txt", false},
      {roots.share() + L"\\*", true},
      {roots.share() + L"\\sub\\..\\*.txt", false},
  };
  for (const auto& row : kRows) {
    SCOPED_TRACE(testing::PrintToString(row.pattern));
    const bool untouched = roots.UntouchedBy([&] {
      if (row.from_elsewhere) std::filesystem::current_path(Text());
      EXPECT_FALSE(Delete(FilePath(row.pattern), row.recursive));
      EXPECT_EQ(::GetLastError(), DWORD{ERROR_ACCESS_DENIED});
      // Where the root was emptied after all, its other entries say so.
      std::error_code ignored;
      std::filesystem::create_directories(sub, ignored);
      std::filesystem::current_path(sub, ignored);
    });
    EXPECT_TRUE(untouched);
  }
}

TEST_F(FileOperations, DeleteLeavesALinksTargetAlone) {
  Write(L"tree\\sub\\file");
  LinkFolder(L"tree\\sub\\link", L"源");
  LinkFolder(L"link", L"源");
  LinkFolder(L"link to empty", L"源\\empty");
  for (const wchar_t* prefix : {L"\\??\\", L""}) {
    for (const wchar_t* name : {L"tree", L"link\\", L"link to empty"}) {
      for (const bool recursive : {false, true}) {
        const bool deleted = Delete(FilePath(prefix + Text(name)), recursive);
        EXPECT_NE(deleted, Exists(name)) << prefix << name;
        EXPECT_EQ(ReadTree(L"源"), SampleTree()) << prefix << name;
      }
    }
  }
}

TEST_F(FileOperations, DeleteTakesOnlyTheLinkUnderAnyName) {
  const qxtest::MappedRoots roots(Text(L"drive"), Text(L"server"));
  for (const std::wstring& link : roots.LinkNames()) {
    for (const bool recursive : {false, true}) {
      EXPECT_TRUE(roots.UntouchedBy([&] { Delete(FilePath(link), recursive); }))
          << testing::PrintToString(link) << recursive;
    }
  }
}

// A read-only mark belongs to the file, which its other hard links still name.
TEST_F(FileOperations, DeleteLeavesAReadOnlyFileReadOnlyUnderItsOtherNames) {
  for (const auto& [name, recursive] :
       {std::pair(L"folder\\data", false), std::pair(L"folder", true)}) {
    SCOPED_TRACE(testing::PrintToString(name));
    Write(L"folder\\data", "kept");
    ASSERT_TRUE(::CreateHardLinkW(Text(L"other").c_str(), Text(L"folder\\data").c_str(), nullptr));
    ASSERT_TRUE(::SetFileAttributesW(Text(L"other").c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(Delete(Path(name), recursive));
    EXPECT_FALSE(Exists(name));
    EXPECT_EQ(Read(L"other"), "kept");
    EXPECT_TRUE(::GetFileAttributesW(Text(L"other").c_str()) & FILE_ATTRIBUTE_READONLY);
    ASSERT_TRUE(::SetFileAttributesW(Text(L"other").c_str(), FILE_ATTRIBUTE_NORMAL));
    ASSERT_TRUE(::DeleteFileW(Text(L"other").c_str()));
  }
}

TEST_F(FileOperations, DeleteReadsADrivesPatternInThatDrivesCurrentFolder) {
  const qxtest::MappedRoots roots(Text(L"drive"), Text(L"server"));
  EXPECT_TRUE(roots.UntouchedBy([&] {
    Write(L"drive\\sub\\a.txt");
    Write(L"drive\\sub\\b.dat");
    EXPECT_TRUE(Delete(FilePath(roots.drive() + L"*.txt"), false));
    EXPECT_FALSE(Exists(L"drive\\sub\\a.txt"));
    EXPECT_TRUE(Exists(L"drive\\sub\\b.dat"));
    EXPECT_TRUE(Delete(FilePath(roots.drive() + L"b.*"), false));
  }));
}

TEST_F(FileOperations, DeleteTakesReadOnlyFilesAndDeepTrees) {
  Write(L"locked");
  ASSERT_TRUE(::SetFileAttributesW(Text(L"locked").c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_TRUE(Delete(Path(L"locked"), false));
  EXPECT_FALSE(Exists(L"locked"));

  // Deeper than the shell can go: it would end the process.
  std::wstring deep = L"\\\\?\\" + Text(L"deep");
  ASSERT_TRUE(::CreateDirectoryW(deep.c_str(), nullptr));
  while (deep.size() < 2 * MAX_PATH) {
    deep += L"\\" + std::wstring(40, L'd');
    ASSERT_TRUE(::CreateDirectoryW(deep.c_str(), nullptr));
  }
  ASSERT_TRUE(
      ScopedKernelHandle(::CreateFileW((deep + L"\\file").c_str(), GENERIC_WRITE, 0, nullptr,
                                       CREATE_NEW, FILE_ATTRIBUTE_READONLY, nullptr)));
  EXPECT_FALSE(CopyDirectory(Path(L"deep"), Path(L"copy"), true));
  EXPECT_FALSE(Exists(L"copy"));
  EXPECT_TRUE(Delete(Path(L"deep"), true));
  EXPECT_FALSE(Exists(L"deep"));
}

TEST_F(FileOperations, CopyDirectoryMakesTheCopyOrGoesIntoAnExistingFolder) {
  EXPECT_TRUE(CopyDirectory(Path(L"源/"), Path(L"副本"), true));
  EXPECT_EQ(ReadTree(L"副本"), SampleTree());

  Write(L"into\\源\\说明.txt", "older");
  EXPECT_TRUE(CopyDirectory(Path(L"源"), Path(L"into"), true));
  EXPECT_EQ(ReadTree(L"into\\源"), SampleTree());

  EXPECT_TRUE(CopyDirectory(Path(L"源\\*"), Path(L"matches"), true));
  EXPECT_EQ(ReadTree(L"matches"), SampleTree());

  EXPECT_TRUE(CopyDirectory(Path(L"源\\empty"), Path(L"deep\\er"), true));
  EXPECT_TRUE(DirectoryExists(Path(L"deep\\er")));
  EXPECT_FALSE(CopyDirectory(Path(L"missing"), Path(L"nothing"), true));
}

TEST_F(FileOperations, CopyDirectoryWithoutRecursionTakesTheFilesOnly) {
  EXPECT_TRUE(CopyDirectory(Path(L"源\\誠實"), Path(L"a\\b"), false));
  EXPECT_EQ(ReadTree(L"a\\b"), (Tree{{L"数据.dat", "data"}}));
  EXPECT_FALSE(CopyDirectory(Path(L"源\\誠實"), Path(L"源\\说明.txt"), false));
  EXPECT_FALSE(CopyDirectory(Path(L"源"), Path(L"源"), false));
  EXPECT_EQ(ReadTree(L"源"), SampleTree());
}

TEST_F(FileOperations, NothingIsCopiedOrMovedOntoOrIntoItself) {
  LinkFolder(L"alias", L"源");
  std::vector<FilePath> destinations;
  for (const wchar_t* to :
       {L"", L"源\\new", L"源\\誠實", L"源\\empty\\..\\new\\er", L"alias\\new"}) {
    destinations.push_back(Path(to));
  }
  for (const wchar_t* to : {L"源\\new", L"源\\誠實", L"alias\\new\\er"}) {
    destinations.push_back(FilePath(L"\\??\\" + Text(to)));
    destinations.push_back(FilePath(L"\\\\?\\" + Text(to)));
  }
  for (const FilePath& to : destinations) {
    SCOPED_TRACE(testing::PrintToString(to));
    EXPECT_FALSE(CopyDirectory(Path(L"源"), to, true));
    EXPECT_FALSE(CopyAndDeleteDirectory(Path(L"源"), to));
    EXPECT_FALSE(Move(Path(L"源"), to));
  }
  EXPECT_FALSE(CopyAndDeleteDirectory(Path(L"源"), Path(L"源")));
  EXPECT_FALSE(CopyFileW(Path(L"源\\说明.txt"), Path(L"alias\\说明.txt")));
  EXPECT_FALSE(CopyFileW(Path(L"源\\说明.txt"), FilePath(kFullDevice)));
  EXPECT_EQ(ReadTree(L"源"), SampleTree());
}

// The shell would read "??" as wildcards, and other names in other ways.
TEST_F(FileOperations, ACopyLandsWhereItsNameSays) {
  const qxtest::MappedRoots roots(Text(L"drive"), Text(L"server"));
  const std::wstring d = roots.drive();
  const Tree tree = {{L"a.txt", "new"}, {L"flat.txt", "new"}, {L"sub\\", ""}, {L"sub\\b", "b"}};
  WriteTree(L"drive\\c\\tree", tree);
  WriteTree(L"drive\\tree", {{L"a.txt", "old"}});
  Write(L"drive\\flat.txt", "old");
  const std::pair<std::wstring, bool> kRows[] = {
      {L"\\??\\" + d + L"\\c\\dest", true},
      {L"\\??\\" + d + L"\\c\\dest", false},
      {L"\\\\?\\" + d + L"\\c\\dest\\", true},
  };
  for (const auto& [to, recursive] : kRows) {
    SCOPED_TRACE(testing::PrintToString(to) + (recursive ? " recursive" : ""));
    ASSERT_TRUE(roots.InPlace());
    EXPECT_TRUE(CopyDirectory(FilePath(d + L"\\c\\tree"), FilePath(to), recursive));
    Tree expected;
    for (const auto& [name, bytes] : tree) {
      expected[L"tree\\" + name] = bytes;
      if (recursive || name.find(L'\\') == name.npos) expected[L"dest\\" + name] = bytes;
    }
    expected[L"dest\\"];
    expected[L"tree\\"];
    EXPECT_EQ(ReadTree(L"drive\\c"), expected);
    EXPECT_EQ(ReadTree(L"drive\\tree"), (Tree{{L"a.txt", "old"}}));
    EXPECT_EQ(Read(L"drive\\flat.txt"), "old");
    ASSERT_TRUE(Delete(Path(L"drive\\c\\dest"), true));
  }
}

// The system reads "UNC" in any case.
TEST_F(FileOperations, ACopyReachesAShareWhateverTheCaseOfItsPrefix) {
  const qxtest::MappedRoots roots(Text(L"drive"), Text(L"server"));
  const std::wstring server_and_share = roots.share().substr(2);
  for (const wchar_t* prefix : {L"\\\\?\\unc\\", L"\\??\\Unc\\"}) {
    const FilePath copy(prefix + server_and_share + L"\\copy");
    SCOPED_TRACE(testing::PrintToString(copy));
    ASSERT_TRUE(roots.InPlace());
    EXPECT_TRUE(CopyDirectory(Path(L"源"), copy, true));
    EXPECT_EQ(ReadTree(L"server\\share\\copy"), SampleTree());
    EXPECT_TRUE(CopyDirectory(copy, Path(L"back"), true));
    EXPECT_EQ(ReadTree(L"back"), SampleTree());
    ASSERT_TRUE(Delete(Path(L"server\\share\\copy"), true));
    ASSERT_TRUE(Delete(Path(L"back"), true));
  }
}

TEST_F(FileOperations, CopyDirectoryRefusesATreeWithALinkToAFolderItIsInside) {
  LinkFolder(L"源\\誠實\\up", L"源");
  EXPECT_FALSE(CopyDirectory(Path(L"源"), Path(L"copy"), true));
  EXPECT_FALSE(Exists(L"copy"));
}

// The copy would land below the link and be copied again through it.
TEST_F(FileOperations, CopyDirectoryRefusesATreeWithALinkToAFolderThatWouldHoldTheCopy) {
  WriteTree(L"outside", {{L"a", "a"}});
  LinkFolder(L"源\\誠實\\out", L"outside");
  for (const wchar_t* to : {L"outside\\copy", L"outside", L"outside\\new\\er"}) {
    EXPECT_FALSE(CopyDirectory(Path(L"源"), Path(to), true)) << testing::PrintToString(to);
    EXPECT_EQ(ReadTree(L"outside"), (Tree{{L"a", "a"}})) << testing::PrintToString(to);
  }
}

// Times in whole seconds, which every file system keeps.
TEST_F(FileOperations, CopiesKeepAttributesTimesAndEmptyFolders) {
  constexpr uint64_t kSecond = 10'000'000;
  constexpr uint64_t kYear2001 = 12'622'780'800 * kSecond;
  constexpr DWORD kKept =
      FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY;
  const std::pair<std::wstring, DWORD> kEntries[] = {
      {L"hidden.txt", FILE_ATTRIBUTE_HIDDEN},
      {L"locked.txt", FILE_ATTRIBUTE_READONLY},
      {L"empty", FILE_ATTRIBUTE_HIDDEN},
      {L"sub\\plain.txt", 0},
      {L"sub", 0},
      {L"", 0},
  };
  WriteTree(
      L"look",
      {{L"hidden.txt", "h"}, {L"locked.txt", "l"}, {L"empty\\", ""}, {L"sub\\plain.txt", "p"}});
  uint64_t time = kYear2001;
  for (const auto& [name, attributes] : kEntries) {
    const std::wstring path = Text(L"look\\" + name);
    const ScopedKernelHandle entry(::CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr,
                                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                                 nullptr));
    time += kSecond;
    const FILETIME written = {static_cast<DWORD>(time), static_cast<DWORD>(time >> 32)};
    ASSERT_TRUE(::SetFileTime(entry.Get(), nullptr, nullptr, &written));
    if (attributes != 0) {
      ASSERT_TRUE(::SetFileAttributesW(path.c_str(), attributes));
    }
    ASSERT_EQ(::GetFileAttributesW(path.c_str()) & attributes, attributes);
  }
  const std::pair<const char*, std::function<void()>> kCopies[] = {
      {"CopyDirectory", [&] { EXPECT_TRUE(CopyDirectory(Path(L"look"), Path(L"copy"), true)); }},
      {"QXFile::CopyFileW", [&] { QXFile::CopyFileW(Text(L"look"), Text(L"copy"), false); }},
  };
  for (const auto& [copy_name, copy] : kCopies) {
    SCOPED_TRACE(copy_name);
    copy();
    EXPECT_TRUE(CopyFileW(Path(L"look\\hidden.txt"), Path(L"alone.txt")));
    WIN32_FILE_ATTRIBUTE_DATA source, alone;
    ASSERT_TRUE(
        ::GetFileAttributesExW(Text(L"look\\hidden.txt").c_str(), GetFileExInfoStandard, &source));
    ASSERT_TRUE(::GetFileAttributesExW(Text(L"alone.txt").c_str(), GetFileExInfoStandard, &alone));
    EXPECT_EQ(alone.dwFileAttributes & kKept, DWORD{FILE_ATTRIBUTE_HIDDEN});
    EXPECT_EQ(::CompareFileTime(&source.ftLastWriteTime, &alone.ftLastWriteTime), 0);
    time = kYear2001;
    for (const auto& [name, attributes] : kEntries) {
      SCOPED_TRACE(testing::PrintToString(name));
      WIN32_FILE_ATTRIBUTE_DATA found;
      ASSERT_TRUE(
          ::GetFileAttributesExW(Text(L"copy\\" + name).c_str(), GetFileExInfoStandard, &found));
      EXPECT_EQ(found.dwFileAttributes & kKept & ~FILE_ATTRIBUTE_DIRECTORY, attributes);
      time += kSecond;
      EXPECT_EQ(uint64_t{found.ftLastWriteTime.dwHighDateTime} << 32 |
                    found.ftLastWriteTime.dwLowDateTime,
                time);
    }
    EXPECT_EQ(ReadTree(L"copy"), (Tree{{L"hidden.txt", "h"},
                                       {L"locked.txt", "l"},
                                       {L"empty\\", ""},
                                       {L"sub\\", ""},
                                       {L"sub\\plain.txt", "p"}}));
    ASSERT_TRUE(Delete(Path(L"copy"), true));
    ASSERT_TRUE(Delete(Path(L"alone.txt"), true));
  }
}

TEST_F(FileOperations, MoveRenamesOrFallsBackToCopying) {
  EXPECT_TRUE(Move(Path(L"源"), Path(L"한")));
  Write(L"into\\kept");
  EXPECT_TRUE(Move(Path(L"한"), Path(L"into")));
  EXPECT_EQ(ReadTree(L"into\\한"), SampleTree());
  EXPECT_FALSE(Exists(L"源") || Exists(L"한"));

  EXPECT_FALSE(Move(Path(L"missing"), Path(L"other")));
  EXPECT_EQ(::GetLastError(), DWORD{ERROR_FILE_NOT_FOUND});
}

// Judged on the folder that it opens: under Wine a drive's root is a plain host folder, which
// another path, or one through a link, reaches as an ordinary subfolder.
TEST_F(FileOperations, MoveNeverTakesARootAndMovesALinkOnlyAsTheLink) {
  const qxtest::MappedRoots roots(Text(L"drive"), Text(L"server"));
  std::filesystem::create_directories(Text(L"holder"));
  LinkFolder(L"holder\\up", L"");
  std::vector<std::wstring> root_names = roots.RootNames();
  for (const wchar_t* elsewhere : {L"drive", L"holder\\up\\drive"}) {
    root_names.push_back(Text(elsewhere));
    root_names.push_back(L"\\\\?\\" + Text(elsewhere));
  }
  for (const std::wstring& root : root_names) {
    SCOPED_TRACE(testing::PrintToString(root));
    // As the removals do, a name taken as it stands may not hold "..".
    const bool taken_as_it_stands = root.starts_with(L"\\\\?\\") || root.starts_with(L"\\??\\");
    const DWORD refusal = taken_as_it_stands && root.find(L"..") != root.npos ? ERROR_INVALID_NAME
                                                                              : ERROR_ACCESS_DENIED;
    EXPECT_TRUE(roots.UntouchedBy([&] {
      EXPECT_FALSE(Move(FilePath(root), Path(L"moved")));
      EXPECT_EQ(::GetLastError(), refusal);
    }));
    EXPECT_FALSE(Exists(L"moved"));
    if (Exists(L"moved")) Delete(Path(L"moved"), true);
  }
  // Where the system can only rename what a link leads to, the link is refused.
  for (const std::wstring& link : roots.LinkNames()) {
    SCOPED_TRACE(testing::PrintToString(link));
    bool moved = false;
    EXPECT_TRUE(roots.UntouchedBy([&] { moved = Move(FilePath(link), Path(L"moved")); }));
    const DWORD attributes = ::GetFileAttributesW(Text(L"moved").c_str());
    EXPECT_EQ(moved, attributes != INVALID_FILE_ATTRIBUTES &&
                         (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0);
    if (moved) ::RemoveDirectoryW(Text(L"moved").c_str());
  }
}

// Each row moves one entry of "from", where a host's link to a folder and one to a file stand
// beside a read-only file and a folder, into a folder on this volume and into one on another,
// where the system cannot rename it. A link is never what moves in its target's place: it moves as
// the link where the system can move it so, and is refused otherwise, and nothing is copied.
TEST_F(FileOperations, MoveTakesTheEntryItNamesOnEveryVolumeAndNeverWhatALinkLeadsTo) {
  constexpr uint64_t kYear2001 = 12'622'780'800 * 10'000'000ULL;
  const Tree kFolder = {{L"a", "a"}, {L"b\\", ""}, {L"b\\c", "c"}};
  const Tree kOutside = {{L"x", "x"}};
  const qxtest::FolderOnAnotherVolume other(Text());
  const auto host = [](const std::wstring& path) { return qxtest::HostPath(path); };
  const auto is_host_link = [&](const std::wstring& path) {
    return qxtest::RunOnHost({"test", "-L", host(path)}) == 0;
  };
  const auto fill = [&](const std::wstring& into) {
    for (const std::wstring& folder : {Text(L"from"), into}) {
      ASSERT_EQ(qxtest::RunOnHost({"rm", "-rf", "--", host(folder)}), 0);
    }
    WriteTree(L"from\\folder", kFolder);
    Write(L"from\\file", "file");
    {
      const ScopedKernelHandle file(::CreateFileW(Text(L"from\\file").c_str(),
                                                  FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                                                  0, nullptr));
      const FILETIME written = {static_cast<DWORD>(kYear2001), static_cast<DWORD>(kYear2001 >> 32)};
      ASSERT_TRUE(::SetFileTime(file.Get(), nullptr, nullptr, &written));
    }
    ASSERT_TRUE(::SetFileAttributesW(Text(L"from\\file").c_str(), FILE_ATTRIBUTE_READONLY));
    LinkFolder(L"from\\folder link", L"outside");
    ASSERT_EQ(qxtest::RunOnHost(
                  {"ln", "-s", "--", host(Text(L"outside.txt")), host(Text(L"from\\file link"))}),
              0);
    qxtest::WriteTreeIn(into, {{L"existing.txt", "old"}, {L"existing\\kept", "kept"}});
  };
  WriteTree(L"outside", kOutside);
  Write(L"outside.txt", "outside");

  const struct {
    const wchar_t* from;
    const wchar_t* to;
    DWORD refusal;       // ERROR_SUCCESS where it moves.
    bool across = true;  // Also to another volume, with the same outcome there.
  } kRows[] = {
      {L"file", L"moved", ERROR_SUCCESS},
      {L"folder", L"moved", ERROR_SUCCESS},
      {L"file", L"existing.txt", ERROR_SUCCESS},
      {L"folder", L"existing", ERROR_SUCCESS},
      {L"file", L"existing", ERROR_ACCESS_DENIED, false},
      // Wine opens a host's link only as what it leads to.
      {L"folder link", L"moved", ERROR_NOT_SUPPORTED},
      {L"file link", L"moved", ERROR_CANT_ACCESS_FILE},
  };
  std::vector<std::wstring> destinations = {Text(L"near")};
  if (!other.path().empty()) destinations.push_back(other.path().native());
  for (const std::wstring& into : destinations) {
    for (const auto& row : kRows) {
      if (into != destinations.front() && !row.across) continue;
      SCOPED_TRACE(testing::PrintToString(
          FilePath(std::wstring(row.from) + L" to " + into + L"\\" + row.to)));
      fill(into);
      const std::wstring source = Text(L"from\\") + row.from;
      const std::wstring destination = into + L"\\" + row.to;
      const bool is_folder = std::wstring_view(row.from) == L"folder";
      const std::wstring moved_as = is_folder && std::wstring_view(row.to) == L"existing"
                                        ? destination + L"\\folder"
                                        : destination;
      const bool moved = Move(FilePath(source), FilePath(destination));
      const DWORD error = ::GetLastError();
      EXPECT_EQ(ReadTree(L"outside"), kOutside);
      EXPECT_TRUE(Exists(L"outside.txt") && Read(L"outside.txt") == "outside");
      if (row.refusal != ERROR_SUCCESS && moved) {
        // Where the system moves a link as itself.
        EXPECT_TRUE(is_host_link(destination));
        continue;
      }
      EXPECT_EQ(moved, row.refusal == ERROR_SUCCESS) << error;
      if (!moved) {
        EXPECT_EQ(error, row.refusal);
        EXPECT_TRUE(std::wstring_view(row.from).ends_with(L"link") ? is_host_link(source)
                                                                   : Exists(L"from\\file"));
        EXPECT_EQ(
            qxtest::ReadTreeIn(into),
            (Tree{{L"existing.txt", "old"}, {L"existing\\", ""}, {L"existing\\kept", "kept"}}));
        continue;
      }
      EXPECT_EQ(::GetFileAttributesW(source.c_str()), INVALID_FILE_ATTRIBUTES);
      EXPECT_FALSE(is_host_link(moved_as));
      if (is_folder) {
        EXPECT_EQ(qxtest::ReadTreeIn(moved_as), kFolder);
        EXPECT_EQ(qxtest::ReadBytes(into + L"\\existing\\kept"), "kept");
        continue;
      }
      EXPECT_EQ(qxtest::ReadBytes(moved_as), "file");
      WIN32_FILE_ATTRIBUTE_DATA found;
      ASSERT_TRUE(::GetFileAttributesExW(moved_as.c_str(), GetFileExInfoStandard, &found));
      EXPECT_TRUE(found.dwFileAttributes & FILE_ATTRIBUTE_READONLY);
      EXPECT_EQ(uint64_t{found.ftLastWriteTime.dwHighDateTime} << 32 |
                    found.ftLastWriteTime.dwLowDateTime,
                kYear2001);
    }
  }
  if (other.path().empty()) GTEST_SKIP() << "no volume that a file cannot be renamed onto";
}

// A name that ends in a separator names a folder, so no file is read or made under it.
TEST_F(FileOperations, ANameThatEndsInASeparatorIsNoFile) {
  const std::pair<const char*, std::function<bool(const FilePath&, const FilePath&)>>
      kOperations[] = {
          {"CopyFileW", CopyFileW},
          {"Move", Move},
          {"ReplaceFileW", ReplaceFileW},
          {"QXFile::CopyFileW",
           [](const FilePath& from, const FilePath& to) {
             try {
               QXFile::CopyFileW(from.value(), to.value(), /*remove_first=*/false);
               return true;
             } catch (const QXFileException& error) {
               ::SetLastError(error.error_code());
               return false;
             }
           }},
      };
  const std::pair<std::wstring, std::wstring> kNames[] = {
      {Text(L"源\\说明.txt"), Text(L"newdir\\")},
      {Text(L"源\\说明.txt"), Text(L"newdir/")},
      {Text(L"源\\说明.txt"), L"\\\\?\\" + Text(L"newdir\\")},
      {Text(L"源\\说明.txt\\"), Text(L"copy")},
      {L"\\??\\" + Text(L"源\\说明.txt\\"), Text(L"copy")},
      {Text(L"源\\说明.txt/"), Text(L"源\\誠實\\数据.dat")},
  };
  for (const auto& [operation_name, operation] : kOperations) {
    for (const auto& [from, to] : kNames) {
      SCOPED_TRACE(testing::PrintToString(operation_name +
                                          (" " + FilePath(from + L" " + to).AsUTF8Unsafe())));
      EXPECT_FALSE(operation(FilePath(from), FilePath(to)));
      EXPECT_EQ(::GetLastError(), DWORD{ERROR_INVALID_NAME});
      EXPECT_FALSE(Exists(L"newdir") || Exists(L"copy"));
      EXPECT_EQ(ReadTree(L"源"), SampleTree());
      Delete(Path(L"newdir"), true);
      Delete(Path(L"copy"), true);
      WriteTree(L"源", SampleTree());
    }
  }
}

// "Q:" is that drive's current folder, and a root's copy has no name of its own.
TEST_F(FileOperations, ACopyFromADriveTakesWhatTheSystemReadsThere) {
  const qxtest::MappedRoots roots(Text(L"drive"), Text(L"server"));
  ASSERT_TRUE(roots.InPlace());
  Write(L"drive\\sub\\current.txt", "here");
  EXPECT_TRUE(CopyDirectory(FilePath(roots.drive()), Path(L"flat"), false));
  EXPECT_EQ(ReadTree(L"flat"), (Tree{{L"current.txt", "here"}}));

  // Without its links, which lead back into it.
  for (const wchar_t* link : {L"drive\\l\\root", L"drive\\l\\out"}) {
    ASSERT_EQ(qxtest::RunOnHost({"unlink", qxtest::HostPath(Text(link))}), 0);
  }
  Write(L"existing\\kept", "kept");
  for (const std::wstring& root : {roots.drive() + L"\\", L"\\\\?\\" + roots.drive() + L"\\"}) {
    SCOPED_TRACE(testing::PrintToString(root));
    ASSERT_TRUE(roots.InPlace());
    EXPECT_TRUE(CopyDirectory(FilePath(root), Path(L"existing"), true));
    Tree expected = ReadTree(L"drive");
    expected[L"kept"] = "kept";
    EXPECT_EQ(ReadTree(L"existing"), expected);
  }
}

TEST_F(FileOperations, MoveKeepsTheSourceWhenTheCopyIsIncomplete) {
  Write(L"into\\源\\誠實\\数据.dat", "DATA");
  const ScopedKernelHandle readers_only(::CreateFileW(Text(L"into\\源\\誠實\\数据.dat").c_str(),
                                                      GENERIC_READ, FILE_SHARE_READ, nullptr,
                                                      OPEN_EXISTING, 0, nullptr));
  EXPECT_FALSE(Move(Path(L"源"), Path(L"into")));
  // The renaming's reason: a folder replaces no folder.
  EXPECT_EQ(::GetLastError(), DWORD{ERROR_ACCESS_DENIED});
  EXPECT_EQ(ReadTree(L"源"), SampleTree());

  // Onto a volume where it cannot be renamed, with a file of the source that nobody may read.
  const qxtest::FolderOnAnotherVolume other(Text());
  if (other.path().empty()) GTEST_SKIP() << "no volume that a file cannot be renamed onto";
  {
    const ScopedKernelHandle unreadable = Hold(L"源\\誠實\\数据.dat");
    EXPECT_FALSE(Move(Path(L"源"), FilePath(other.path() / L"moved")));
    EXPECT_EQ(::GetLastError(), DWORD{ERROR_NOT_SAME_DEVICE});
  }
  EXPECT_EQ(ReadTree(L"源"), SampleTree());
}

TEST_F(FileOperations, AShellThatDidNothingIsNotBelieved) {
  constexpr int kUnspecifiedError = 0x402;
  static int answer;
  const qxtest::ImportHook idle_shell(
      "SHFileOperationW", +[](SHFILEOPSTRUCTW*) { return answer; });
  // Neither copying nor deleting for good takes a word of the shell's.
  for (const int code : {0, int{ERROR_FILE_NOT_FOUND}, kUnspecifiedError}) {
    answer = code;
    EXPECT_TRUE(CopyDirectory(Path(L"源"), Path(L"副本"), true)) << code;
    EXPECT_EQ(ReadTree(L"副本"), SampleTree()) << code;
    ASSERT_TRUE(Delete(Path(L"副本"), true));
  }
  EXPECT_TRUE(Delete(Path(L"源"), true));
  EXPECT_FALSE(Exists(L"源"));
}

TEST_F(FileOperations, AnInterruptedCopyLeavesTheSource) {
  static int writes;
  writes = 0;
  const qxtest::ImportHook interruption(
      "WriteFile", +[](HANDLE file, LPCVOID bytes, DWORD size, DWORD* written, OVERLAPPED* at) {
        if (++writes < 3) return ::WriteFile(file, bytes, size, written, at);
        ::SetLastError(ERROR_DISK_FULL);
        return FALSE;
      });
  EXPECT_FALSE(CopyAndDeleteDirectory(Path(L"源"), Path(L"副本")));
  EXPECT_EQ(::GetLastError(), DWORD{ERROR_DISK_FULL});
  EXPECT_EQ(ReadTree(L"源"), SampleTree());
}

TEST_F(FileOperations, FilesReplaceTheirDestination) {
  WriteTree(L"f", {{L"1", "one"}, {L"2", "two"}, {L"3", "three"}, {L"4", "four"}});
  EXPECT_TRUE(CopyFileW(Path(L"f\\1"), Path(L"f\\2")));
  EXPECT_TRUE(Move(Path(L"f\\2"), Path(L"f\\3")));
  EXPECT_TRUE(ReplaceFileW(Path(L"f\\3"), Path(L"f\\4")));
  EXPECT_TRUE(ReplaceFileW(Path(L"f\\4"), Path(L"f\\한")));
  EXPECT_FALSE(ReplaceFileW(Path(L"f\\missing"), Path(L"f\\1")));
  EXPECT_EQ(ReadTree(L"f"), (Tree{{L"1", "one"}, {L"한", "one"}}));
}

using TemporaryFiles = FilesTest;

TEST_F(TemporaryFiles, AreMadeInTheTemporaryFolder) {
  ::SetEnvironmentVariableW(L"TMP", Text().c_str());
  FilePath folder, first, second;
  ASSERT_TRUE(GetTempDir(&folder));
  EXPECT_EQ(folder, Path());

  ASSERT_TRUE(CreateTemporaryFile(&first));
  const std::unique_ptr<FILE, ScopedFILEClose> file(CreateAndOpenTemporaryFile(&second));
  ASSERT_TRUE(file);
  std::fputs("a\n", file.get());
  std::fflush(file.get());
  EXPECT_EQ(ReadTree(), (Tree{{first.BaseName().value(), ""}, {second.BaseName().value(), "a\n"}}));
  EXPECT_FALSE(CreateTemporaryFileInDir(Path(L"missing"), &first));
}

TEST_F(TemporaryFiles, OneWhoseNameCannotBeGivenIsNotLeftBehind) {
  const qxtest::ImportHook refusal(
      "GetLongPathNameW", +[](LPCWSTR, LPWSTR, DWORD) -> DWORD { return 0; });
  FilePath path;
  EXPECT_FALSE(CreateTemporaryFileInDir(Path(), &path));
  EXPECT_EQ(ReadTree(), Tree());
}

TEST_F(TemporaryFiles, ManyFoldersInARowGetNewNamesAndLeaveRandAlone) {
  std::srand(7);
  const int expected_random = std::rand();
  std::srand(7);

  const std::wregex name(L"前" + std::to_wstring(::GetCurrentProcessId()) + L"_[0-9]{1,5}");
  FilePath folder;
  for (int i = 0; i < 120; ++i) {
    ASSERT_TRUE(CreateTemporaryDirInDir(Path(), L"前", &folder));
    EXPECT_TRUE(std::regex_match(folder.BaseName().value(), name));
  }
  EXPECT_EQ(ReadTree().size(), 120u);
  EXPECT_EQ(std::rand(), expected_random);
  EXPECT_FALSE(CreateTemporaryDirInDir(Path(L"missing"), L"", &folder));
}

TEST_F(TemporaryFiles, UniqueNumbersGoBeforeTheWholeExtension) {
  const FilePath path = Path(L"a.tar.gz");
  EXPECT_EQ(GetUniquePathNumber(path, L".part"), 0);
  WriteTree(L"", {{L"a.tar.gz", ""}, {L"a (1).tar.gz.part", ""}});
  EXPECT_EQ(GetUniquePathNumber(path, L""), 1);
  EXPECT_EQ(GetUniquePathNumber(path, L".part"), 2);
  for (int i = 1; i < 100; ++i) Write(L"a (" + std::to_wstring(i) + L").tar.gz");
  EXPECT_EQ(GetUniquePathNumber(path, L""), 100);
  Write(L"a (100).tar.gz");
  EXPECT_EQ(GetUniquePathNumber(path, L""), -1);
}

}  // namespace
}  // namespace qx::file_util
