#include "qxutil/app/file_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "helper_files.h"
#include "qxutil/files/file_util.h"
#include "qxutil/files/qx_file.h"
#include "support/child_process.h"
#include "support/folder_fixture.h"
#include "support/framework_log.h"
#include "support/host.h"
#include "support/import_hook.h"
#include "support/mapped_roots.h"
#include "support/swap_racer.h"

// After <windows.h>, which it needs.
#include <shellapi.h>

namespace fw::system_util {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using qxtest::SampleTree;
using qxtest::Tree;
using Names = std::vector<std::string>;

constexpr char kChineseInGbk[] = "\xD6\xD0";  // 中

Names Sorted(Names names) {
  std::ranges::sort(names);
  return names;
}

class FileHelpers : public qxtest::FolderTest {
 protected:
  FileHelpers() { recycled_.clear(); }

  std::string Narrow(const std::string& name) const {
    return fs::path(Text()).string() + '\\' + name;
  }

  // A chain of folders below "deep" more than twice MAX_PATH long; the deepest one's "\\?\" name.
  std::wstring MakeDeepTree() const {
    std::wstring deep = L"\\\\?\\" + Text(L"deep");
    EXPECT_TRUE(::CreateDirectoryW(deep.c_str(), nullptr));
    while (deep.size() < 2 * MAX_PATH) {
      deep += L"\\" + std::wstring(40, L'd');
      EXPECT_TRUE(::CreateDirectoryW(deep.c_str(), nullptr));
    }
    return deep;
  }

  // The names of what was sent to the recycle bin, which the hook keeps out of the real one.
  static inline std::vector<std::wstring> recycled_;

 private:
  static int Recycle(SHFILEOPSTRUCTW* request) {
    if (request->fFlags & FOF_ALLOWUNDO) recycled_.push_back(fs::path(request->pFrom).filename());
    request->fFlags &= ~FOF_ALLOWUNDO;
    return ::SHFileOperationW(request);
  }

  const qxtest::ImportHook hook_{"SHFileOperationW", Recycle};
};

TEST_F(FileHelpers, ExistenceTestsTakeFilesAndFoldersAlike) {
  Write(L"中\\file");
  EXPECT_EQ(IsExistFile(Narrow(kChineseInGbk).c_str()), 1);
  EXPECT_EQ(IsExistDerectory(Text(L"中\\file").c_str()), 1);
  EXPECT_EQ(IsExistFile(Text(L"absent").c_str()), 0);
  EXPECT_EQ(IsExistDerectory(""), 0);
}

TEST_F(FileHelpers, MakingAFolderSucceedsOnlyIfOneIsThereAfterwards) {
  Write(L"file");
  EXPECT_TRUE(MakeSureDirExist(Text(L"a/b/c").c_str()));
  EXPECT_TRUE(MakeSureDirExist(Narrow("a\\"s + kChineseInGbk).c_str()));
  EXPECT_FALSE(MakeSureDirExist(Text(L"file").c_str()));
  EXPECT_FALSE(MakeSureDirExist(Narrow("file").c_str()));
  EXPECT_FALSE(MakeSureDirExist(static_cast<const char*>(nullptr)));
  EXPECT_FALSE(MakeSureDirExist(static_cast<const wchar_t*>(nullptr)));

  fs::current_path(fs::path(Text()).root_path());
  const std::wstring without_drive = Text(L"rooted\\x").substr(2);
  const std::pair<std::wstring, int> kRows[] = {
      {Text(L"d\\e\\"), 1}, {Text(L"d\\e"), 1},    {without_drive, 1}, {L"\\\\?\\" + Text(L"f"), 1},
      {Text(L"g/h"), 0},    {Text(L"file\\i"), 0}, {Text(L"file"), 0}, {L"", 0},
  };
  for (const auto& [path, result] : kRows) {
    EXPECT_EQ(File_utils::MakeSureDirExists(path.c_str()), result) << testing::PrintToString(path);
  }
  for (const wchar_t* made : {L"a\\b\\c", L"a\\中", L"d\\e", L"rooted\\x", L"f"}) {
    EXPECT_TRUE(fs::is_directory(Text(made))) << testing::PrintToString(made);
  }
}

TEST_F(FileHelpers, MakingAFileNeverEmptiesOne) {
  unsigned long error = 77;
  EXPECT_EQ(MakeSureFileExist(Text(L"new").c_str(), error), 1);
  EXPECT_EQ(MakeSureFileExist(Text().c_str(), error), 1);
  {
    // Another process makes the file just after it was found missing.
    const qxtest::ImportHook hook(
        "GetFileAttributesW", +[](const wchar_t* path) {
          const DWORD attributes = ::GetFileAttributesW(path);
          if (attributes == INVALID_FILE_ATTRIBUTES) qxtest::WriteBytes(path, "theirs");
          return attributes;
        });
    EXPECT_EQ(MakeSureFileExist(Text(L"raced").c_str(), error), 1);
  }
  EXPECT_EQ(error, 77u);
  EXPECT_EQ(MakeSureFileExist(Text(L"absent\\file").c_str(), error), 0);
  EXPECT_EQ(error, DWORD{ERROR_PATH_NOT_FOUND});
  EXPECT_EQ(ReadTree(), (Tree{{L"new", ""}, {L"raced", "theirs"}}));
}

TEST_F(FileHelpers, FlatListsAppendTheFilesThatMatchAPrefix) {
  for (const wchar_t* name : {L"data.old", L"data\\a.txt", L"data\\b.c.txt", L"data\\d.TXT",
                              L"data\\e.txt.bak", L"data\\txt", L"data\\sub.txt\\f.txt"}) {
    Write(name);
  }
  Names names = {"kept"};
  GetDirFileNameList(Narrow("data"), names);
  GetDirFileNameList(Narrow("dat"), names);
  GetDirFileNameList("", names);
  EXPECT_EQ(names, (Names{"kept", "data.old"}));

  GetDirFileNameListByExtName(Narrow("data\\"), "txt", names);
  EXPECT_EQ(Sorted(names), (Names{"a.txt", "b.c.txt", "data.old", "kept", "txt"}));
}

TEST_F(FileHelpers, TheRecursiveListHasEachFolderAfterItsContents) {
  Write(L"tree\\.git\\中\\x");
  Write(L"tree\\y");
  Names file_paths, file_names, folder_names = {"kept"}, folder_paths;
  GetFixPathAllFileInfo(Narrow("tree\\"), file_paths, file_names, folder_names, folder_paths);
  GetFixPathAllFileInfo("", file_paths, file_names, folder_names, folder_paths);

  const std::string inner = Narrow("tree\\\\.git\\") + kChineseInGbk;
  EXPECT_EQ(Sorted(file_names), (Names{"x", "y"}));
  EXPECT_EQ(Sorted(file_paths), (Names{inner + "\\x", Narrow("tree\\\\y")}));
  EXPECT_EQ(folder_names, (Names{"kept", kChineseInGbk, ".git"}));
  EXPECT_EQ(folder_paths, (Names{inner, Narrow("tree\\\\.git")}));
}

TEST_F(FileHelpers, TheRecursiveListHasNothingFromBeyondAFolderSwappedForALink) {
  WriteTree(L"tree", {{L"x", ""}, {L"sub\\in", ""}, {L"sub\\deep\\in", ""}});
  Write(L"outside\\deep\\out");
  LinkFolder(L"tree\\lnk", L"outside");
  const auto list = [&] {
    Names file_paths, file_names, folder_names, folder_paths;
    GetFixPathAllFileInfo(Narrow("tree"), file_paths, file_names, folder_names, folder_paths);
    return Sorted(file_names);
  };
  ASSERT_EQ(list(), (Names{"in", "in", "x"}));

  // Whichever name the folder has, its files are the only ones below it; the link is not entered.
  int runs_with_strays = 0;
  {
    qxtest::SwapRacer racer(Text(L"tree\\sub"), Text(L"tree\\lnk"));
    for (int run = 0; run < 150; ++run) {
      const Names names = list();
      runs_with_strays += std::ranges::count(names, "out") > 0;
    }
    EXPECT_GT(racer.Stop(), 0);
  }
  EXPECT_EQ(runs_with_strays, 0);
}

TEST_F(FileHelpers, CleanFileInPathKeepsFoldersAndStopsAtAFileThatStays) {
  WriteTree(L"tree", SampleTree());
  EXPECT_EQ(CleanFileInPath(Text(L"tree").c_str()), 1);
  EXPECT_EQ(ReadTree(L"tree"), (Tree{{L"empty\\", ""}, {L"誠實\\", ""}, {L"誠實\\ไทย\\", ""}}));

  qxtest::FrameworkLog log;
  Write(L"tree\\held");
  EXPECT_EQ(CleanFileInPath(Text(L"tree\\held").c_str()), 0);
  const auto held = Hold(L"tree\\held");
  EXPECT_EQ(CleanFileInPath(Text(L"tree").c_str()), 0);
  EXPECT_EQ(log.Take(), qxtest::LogLines{"ERROR fw::system_util::CleanFileInPath|文件删除失败 : " +
                                         Narrow("tree\\held")});
}

TEST_F(FileHelpers, FoldersAreRecycledByTheirNameInCodePage936OnAnySystem) {
  if (!qxtest::InFreshProcess({.code_page = qxtest::CodePage::k1252})) return;
  // Only the folders that a read-only file keeps from being emptied go to the shell.
  WriteTree(L"中", SampleTree());
  ASSERT_TRUE(
      ::SetFileAttributesW(Text(L"中\\誠實\\ไทย\\nothing").c_str(), FILE_ATTRIBUTE_READONLY));
  CleanDirPathAll(Narrow(kChineseInGbk));
  EXPECT_EQ(ReadTree(), (Tree{{L"中\\", ""}}));
  EXPECT_EQ(recycled_, (std::vector<std::wstring>{L"ไทย", L"誠實"}));

  recycled_.clear();
  WriteTree(L"中", SampleTree());
  DelAllFolder(Narrow("*"));
  DelAllFolder(Narrow(kChineseInGbk));
  EXPECT_EQ(ReadTree(), Tree{});
  EXPECT_EQ(recycled_, std::vector<std::wstring>{L"中"});
}

TEST_F(FileHelpers, DeleteFolderSucceedsOnlyIfTheFolderIsGone) {
  WriteTree(L"tree", SampleTree());
  auto held = Hold(L"tree\\誠實\\数据.dat");
  EXPECT_EQ(DeleteFolder(Text(L"tree").c_str()), 0);
  held.Close();
  EXPECT_EQ(DeleteFolder(Text(L"tree\\誠實\\数据.dat").c_str()), 0);
  EXPECT_EQ(ReadTree(L"tree"), (Tree{{L"誠實\\", ""}, {L"誠實\\数据.dat", "data"}}));

  EXPECT_EQ(DeleteFolder(Text(L"tree\\").c_str()), 1);
  EXPECT_EQ(DeleteFolder(Text(L"tree").c_str()), 0);
  EXPECT_EQ(ReadTree(), Tree{});
  EXPECT_TRUE(recycled_.empty());
}

TEST_F(FileHelpers, TheEmptyPathIsNeverSearched) {
  const qxtest::ImportHook hook(
      "FindFirstFileW", +[](const wchar_t* pattern, WIN32_FIND_DATAW*) {
        ADD_FAILURE() << testing::PrintToString(pattern);
        return INVALID_HANDLE_VALUE;
      });
  EXPECT_EQ(DeleteFolder(L""), 0);
  EXPECT_EQ(CleanFileInPath(L""), 0);
  CleanDirPathAll("");
}

TEST_F(FileHelpers, NoDeletionLeavesTheTreeThroughALink) {
  WriteTree(L"outside", SampleTree());
  const std::function<void()> kDeletions[] = {
      [&] { EXPECT_EQ(CleanFileInPath(Text(L"tree").c_str()), 1); },
      [&] { CleanDirPathAll(Narrow("tree")); },
      [&] { DelAllFolder(Narrow("tree")); },
      [&] { DeleteFolder(Text(L"tree").c_str()); },
  };
  for (const auto& deletion : kDeletions) {
    SCOPED_TRACE(&deletion - kDeletions);
    Write(L"tree\\sub\\file");
    if (!Exists(L"tree\\sub\\link")) LinkFolder(L"tree\\sub\\link", L"outside");
    deletion();
    ASSERT_EQ(ReadTree(L"outside"), SampleTree());
  }
  EXPECT_FALSE(Exists(L"tree\\sub\\file"));
}

TEST_F(FileHelpers, NoFolderHelperStartsAtARoot) {
  const qxtest::MappedRoots roots(Text(L"drive"), Text(L"server"));
  const std::function<void(const std::wstring&)> kRemovals[] = {
      [](const std::wstring& root) { EXPECT_EQ(DeleteFolder(root.c_str()), 0); },
      [](const std::wstring& root) { EXPECT_EQ(CleanFileInPath(root.c_str()), 0); },
      [](const std::wstring& root) { CleanDirPathAll(fs::path(root).string()); },
      [](const std::wstring& root) { DelAllFolder(fs::path(root).string()); },
  };
  for (const std::wstring& root : roots.RootNames()) {
    for (const auto& removal : kRemovals) {
      SCOPED_TRACE(testing::PrintToString(root) + " with removal " +
                   std::to_string(&removal - kRemovals));
      EXPECT_TRUE(roots.UntouchedBy([&] { removal(root); }));
    }
  }
  EXPECT_TRUE(recycled_.empty());
}

// A link given as the folder to empty is followed, and its target is judged; a removal takes the
// link alone.
TEST_F(FileHelpers, NoFolderHelperGoesBehindALinkItWasGiven) {
  const qxtest::MappedRoots roots(Text(L"drive"), Text(L"server"));
  const std::function<void(const std::wstring&)> kRemovals[] = {
      [](const std::wstring& link) { DeleteFolder(link.c_str()); },
      [](const std::wstring& link) { DelAllFolder(fs::path(link).string()); },
  };
  const std::function<void(const std::wstring&)> kCleanings[] = {
      [](const std::wstring& link) { EXPECT_EQ(CleanFileInPath(link.c_str()), 0); },
      [](const std::wstring& link) { CleanDirPathAll(fs::path(link).string()); },
  };
  for (const std::wstring& link : roots.LinkNames()) {
    const bool to_root = link.find(L"root") != link.npos;
    for (const auto& removal : kRemovals) {
      SCOPED_TRACE(testing::PrintToString(link) + " removal " +
                   std::to_string(&removal - kRemovals));
      EXPECT_TRUE(roots.UntouchedBy([&] { removal(link); }));
    }
    for (const auto& cleaning : kCleanings) {
      if (!to_root) continue;
      SCOPED_TRACE(testing::PrintToString(link) + " cleaning " +
                   std::to_string(&cleaning - kCleanings));
      EXPECT_TRUE(roots.UntouchedBy([&] { cleaning(link); }));
    }
  }
  EXPECT_TRUE(recycled_.empty());

  ASSERT_TRUE(roots.InPlace());
  EXPECT_EQ(CleanFileInPath((L"\\??\\" + roots.drive() + L"\\l\\out").c_str()), 1);
  EXPECT_EQ(qxtest::ReadTreeIn(roots.outside()),
            (Tree{{L"empty\\", ""}, {L"誠實\\", ""}, {L"誠實\\ไทย\\", ""}}));
}

// Under Wine a host's link to a file lists, and opens, as the file that it leads to. No remover
// takes that file, whether it meets the link in a tree, through a pattern or by its name, and none
// reports success while the link stays.
TEST_F(FileHelpers, NoRemoverTakesWhatAHostLinkToAFileLeadsTo) {
  using qx::FilePath;
  using qx::QXFile;
  using qx::file_util::Delete;
  const struct {
    const char* remover;
    const wchar_t* given;  // "tree\link" is the link.
    std::function<bool(const std::wstring&)> succeeds;
  } kRows[] = {
      {"Delete", L"tree", [](const std::wstring& x) { return Delete(FilePath(x), true); }},
      {"Delete", L"tree\\*", [](const std::wstring& x) { return Delete(FilePath(x), true); }},
      {"Delete", L"tree\\l*", [](const std::wstring& x) { return Delete(FilePath(x), false); }},
      {"Delete", L"tree\\link", [](const std::wstring& x) { return Delete(FilePath(x), false); }},
      {"Delete", L"tree\\link", [](const std::wstring& x) { return Delete(FilePath(x), true); }},
      {"RemoveFile", L"tree",
       [](const std::wstring& x) { return QXFile::RemoveFile(x, true) == 0; }},
      {"RemoveFile", L"tree\\link",
       [](const std::wstring& x) { return QXFile::RemoveFile(x, false) == 0; }},
      {"DeleteFolder", L"tree", [](const std::wstring& x) { return DeleteFolder(x.c_str()) == 1; }},
      {"DeleteFolder", L"tree\\link",
       [](const std::wstring& x) { return DeleteFolder(x.c_str()) == 1; }},
      {"CleanFileInPath", L"tree",
       [](const std::wstring& x) { return CleanFileInPath(x.c_str()) == 1; }},
      {"CleanFileInPath", L"tree\\link",
       [](const std::wstring& x) { return CleanFileInPath(x.c_str()) == 1; }},
      // It reports nothing: what it leaves says it all.
      {"CleanDirPathAll", L"tree",
       [](const std::wstring& x) { return CleanDirPathAll(fs::path(x).string()), false; }},
      {"CleanDirPathAll", L"tree\\link",
       [](const std::wstring& x) { return CleanDirPathAll(fs::path(x).string()), false; }},
      {"DeleteFileW", L"tree\\link", [](const std::wstring& x) { return DeleteFileW(x); }},
  };
  for (const auto& row : kRows) {
    SCOPED_TRACE(std::string(row.remover) + " of " + testing::PrintToString(row.given));
    WriteTree(L"tree", {{L"a.txt", "a"}});
    Write(L"outside", "keep");
    ASSERT_EQ(qxtest::RunOnHost({"ln", "-sfT", "--", qxtest::HostPath(Text(L"outside")),
                                 qxtest::HostPath(Text(L"tree\\link"))}),
              0);
    EXPECT_FALSE(row.succeeds(Text(row.given)));
    EXPECT_EQ(Exists(L"outside") ? Read(L"outside") : "(gone)", "keep");
    EXPECT_EQ(qxtest::RunOnHost({"test", "-L", qxtest::HostPath(Text(L"tree\\link"))}), 0);
  }
  EXPECT_TRUE(recycled_.empty());
}

// What the system reads the name as: "x " and "x." are "x", and "\\?\" names may end in a
// backslash.
TEST_F(FileHelpers, EveryHelperReadsANameAsTheSystemDoes) {
  const Tree kCleanedFiles = {
      {L"x\\", ""}, {L"x\\empty\\", ""}, {L"x\\誠實\\", ""}, {L"x\\誠實\\ไทย\\", ""}};
  const std::pair<std::function<void(const std::wstring&)>, Tree> kRows[] = {
      {[](const std::wstring& x) { EXPECT_EQ(DeleteFolder(x.c_str()), 1); }, {}},
      {[](const std::wstring& x) { EXPECT_EQ(CleanFileInPath(x.c_str()), 1); }, kCleanedFiles},
      {[](const std::wstring& x) { CleanDirPathAll(fs::path(x).string()); }, {{L"x\\", ""}}},
      {[](const std::wstring& x) { DelAllFolder(fs::path(x).string()); }, {}},
      {[](const std::wstring& x) { EXPECT_TRUE(qx::file_util::Delete(qx::FilePath(x), true)); },
       {}},
      {[](const std::wstring& x) { EXPECT_EQ(qx::QXFile::RemoveFile(x, true), 0); }, {}},
  };
  for (const std::wstring& name : {Text(L"x "), Text(L"x."), L"\\\\?\\" + Text(L"x\\")}) {
    for (const auto& [removal, expected] : kRows) {
      SCOPED_TRACE(testing::PrintToString(name) + " row " +
                   std::to_string(&removal - &kRows[0].first));
      WriteTree(L"x", SampleTree());
      removal(name);
      EXPECT_EQ(ReadTree(), expected);
      qx::file_util::Delete(qx::FilePath(Text(L"x")), true);
    }
  }
}

// Under Wine the full form of a name that starts with "/" is a host's path, which a listing does
// not read: whatever the system's reading of a name, the one that was judged is the one acted on.
TEST_F(FileHelpers, TheFolderJudgedIsTheFolderActedOn) {
  static std::wstring seen, judged;
  const qxtest::ImportHook reading(
      "GetFullPathNameW", +[](LPCWSTR name, DWORD capacity, LPWSTR full, LPWSTR* part) {
        const std::wstring text = name == seen ? judged : name;
        return ::GetFullPathNameW(text.c_str(), capacity, full, part);
      });
  seen = Text(L"named");
  judged = Text(L"judged");
  const std::function<void()> kRemovals[] = {
      [] { DeleteFolder(seen.c_str()); },
      [] { CleanFileInPath(seen.c_str()); },
      [] { CleanDirPathAll(fs::path(seen).string()); },
      [] { DelAllFolder(fs::path(seen).string()); },
  };
  for (const auto& removal : kRemovals) {
    SCOPED_TRACE(&removal - kRemovals);
    WriteTree(L"named", SampleTree());
    WriteTree(L"judged", SampleTree());
    removal();
    EXPECT_EQ(ReadTree(L"named"), SampleTree());
    EXPECT_FALSE(Exists(L"judged") && ReadTree(L"judged") == SampleTree());
  }
}

// The shell would end the process in it.
TEST_F(FileHelpers, ATreeTooDeepForTheShellIsNotRecycled) {
  const std::wstring deep = MakeDeepTree();
  DelAllFolder(Narrow("deep"));
  EXPECT_NE(::GetFileAttributesW(deep.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(recycled_.empty());
  EXPECT_EQ(DeleteFolder(Text(L"deep").c_str()), 1);
}

// What it empties goes through handles, at any depth, without the shell.
TEST_F(FileHelpers, ATreeTooDeepForTheShellIsEmptiedAllTheSame) {
  const std::wstring deep = MakeDeepTree();
  ASSERT_TRUE(qx::ScopedKernelHandle(::CreateFileW((deep + L"\\file").c_str(), GENERIC_WRITE, 0,
                                                   nullptr, CREATE_NEW, 0, nullptr)));
  CleanDirPathAll(Narrow("deep"));
  EXPECT_EQ(ReadTree(), (Tree{{L"deep\\", ""}}));
  EXPECT_TRUE(recycled_.empty());
}

// Taken as they stand, such names mean different entries to different systems.
TEST_F(FileHelpers, RecyclingRefusesANameTakenAsItStandsWithDotsInIt) {
  WriteTree(L"x", SampleTree());
  for (const std::wstring& name :
       {L"\\\\?\\" + Text(L"x\\.\\empty"), L"\\\\?\\" + Text(L"x\\..\\x")}) {
    ::SetLastError(ERROR_SUCCESS);
    DelAllFolder(fs::path(name).string());
    EXPECT_EQ(::GetLastError(), DWORD{ERROR_INVALID_NAME}) << testing::PrintToString(name);
  }
  EXPECT_EQ(ReadTree(L"x"), SampleTree());
  EXPECT_TRUE(recycled_.empty());
}

TEST_F(FileHelpers, WholeFilesAreWrittenCopiedReadAndDeleted) {
  const std::string bytes = "a\0b\r\n"s;
  Write(L"copy", "longer than the original");
  EXPECT_TRUE(WriteFile(Text(L"한글"), bytes));
  EXPECT_TRUE(CopyFileW(Text(L"한글"), Text(L"copy")));
  EXPECT_TRUE(DeleteFileW(Text(L"한글")));
  EXPECT_FALSE(DeleteFileW(Text(L"한글")));
  EXPECT_FALSE(WriteFile(qxtest::kFullDevice, bytes));

  std::string content = "old";
  EXPECT_TRUE(ReadFile(Text(L"copy"), content));
  EXPECT_FALSE(ReadFile(Text(L"한글"), content));
  EXPECT_EQ(content, bytes);

  const qx::ScopedResource<FILE*, std::fclose> stream(::_wfopen(Text(L"copy").c_str(), L"rb"));
  EXPECT_EQ(File_utils::GetFileSize(stream.Get()), 5);

  EXPECT_TRUE(WriteFile(Text(L"empty"), ""));
  EXPECT_TRUE(ReadFile(Text(L"empty"), content));
  EXPECT_EQ(content, "");
}

// What it refuses, it refuses with the system's own DeleteFileW()'s error, which takes nothing
// here.
TEST_F(FileHelpers, DeletingAFileFailsAsTheSystemDoes) {
  Write(L"folder\\file");
  Write(L"read-only");
  ASSERT_TRUE(::SetFileAttributesW(Text(L"read-only").c_str(), FILE_ATTRIBUTE_READONLY));
  for (const wchar_t* name : {L"missing", L"missing\\file", L"folder\\file\\x", L"folder",
                              L"read-only", L"folder\\file\\"}) {
    SCOPED_TRACE(testing::PrintToString(name));
    EXPECT_FALSE(::DeleteFileW(Text(name).c_str()));
    const DWORD expected = ::GetLastError();
    EXPECT_FALSE(DeleteFileW(Text(name)));
    EXPECT_EQ(::GetLastError(), expected);
  }
  EXPECT_EQ(ReadTree(), (Tree{{L"folder\\", ""}, {L"folder\\file", ""}, {L"read-only", ""}}));
  EXPECT_TRUE(DeleteFileW(Text(L"folder\\file")));
}

// As the system's copy does, but never through a host's link to a file, which Wine shows as the
// file that it leads to.
TEST_F(FileHelpers, CopyingAFileWritesThroughNoLinkAndFindsNoMissingFolder) {
  Write(L"a", "new");
  Write(L"outside", "outside");
  LinkFolder(L"link", L"outside");
  EXPECT_FALSE(CopyFileW(Text(L"a"), Text(L"link")));
  EXPECT_EQ(::GetLastError(), DWORD{ERROR_CANT_ACCESS_FILE});
  EXPECT_EQ(Read(L"outside"), "outside");

  const std::wstring missing = Text(L"missing\\a");
  ASSERT_FALSE(::CopyFileW(Text(L"a").c_str(), missing.c_str(), /*bFailIfExists=*/FALSE));
  const DWORD system_error = ::GetLastError();
  EXPECT_FALSE(CopyFileW(Text(L"a"), missing));
  EXPECT_EQ(::GetLastError(), system_error);
}

TEST_F(FileHelpers, ComparingTimesGivesTheOrderOrTheFirstError) {
  Write(L"old");
  Write(L"new");
  fs::last_write_time(Text(L"old"), fs::last_write_time(Text(L"new")) - std::chrono::hours(1));
  const std::tuple<const wchar_t*, const wchar_t*, unsigned long> kRows[] = {
      {L"old", L"new", 1},
      {L"old", L"old", 0},
      {L"new", L"old", 0xFFFFFFFF},
      {L"absent", L"new", ERROR_FILE_NOT_FOUND},
      {L"new", L"absent", ERROR_FILE_NOT_FOUND},
      {L"absent\\file", L"absent", ERROR_PATH_NOT_FOUND},
  };
  for (const auto& row : kRows) {
    const auto& [first, second, result] = row;
    EXPECT_EQ(CompareFileLastModifyTime(Text(first).c_str(), Text(second).c_str()), result)
        << testing::PrintToString(row);
  }
}

TEST_F(FileHelpers, AVersionTextComesWithDotsOrAsTheStepThatFailed) {
  const std::wstring client = ClientProgram();
  EXPECT_EQ(GetFileDescription(client.c_str(), L"FileVersion"), L"6. 1. 0. 2");
  EXPECT_EQ(GetFileDescription(qxtest::ThisProgram().c_str(), L"FileVersion"), L"ERROR1");
  // With the 25 characters before it, an item of 486 just fits.
  EXPECT_EQ(GetFileDescription(client.c_str(), std::wstring(487, L'i').c_str()), L"ERROR5");
  EXPECT_EQ(GetFileDescription(client.c_str(), std::wstring(486, L'i').c_str()), L"ERROR6");

  const std::string original = qxtest::ReadBytes(client);
  const size_t table_name = original.find("T\0r\0a\0n\0s\0l\0a\0t\0i\0o\0n\0"s);
  const auto with_byte = [&](size_t offset, char byte) {
    Write(L"changed.exe", std::string(original).replace(offset, 1, 1, byte));
    return GetFileDescription(Text(L"changed.exe").c_str(), L"FileVersion");
  };
  EXPECT_EQ(with_byte(table_name, 'X'), L"ERROR3");
  const size_t table_size = table_name - 2 * sizeof(WORD);
  EXPECT_EQ(with_byte(table_size, 8), L"ERROR4");

  const qxtest::ImportHook hook(
      "GetFileVersionInfoW", +[]() -> BOOL { return FALSE; });
  EXPECT_EQ(GetFileDescription(client.c_str(), L"FileVersion"), L"ERROR2");
}

}  // namespace
}  // namespace fw::system_util
