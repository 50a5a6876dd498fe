// What every copy and move of files and trees gives where the copy's folder would take two names of
// the source for one, where the copy lies in its source under another drive's name, and where a
// host's link to a file stands in the copy's way.

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "file_fixture.h"
#include "qxutil/files/file_util.h"
#include "qxutil/files/qx_file.h"
#include "qxutil/strings/code_pages.h"
#include "support/host.h"
#include "support/mapped_roots.h"
#include "support/other_volume.h"

namespace qx {
namespace {

namespace fs = std::filesystem;

class TreeCopy : public FilesTest {
 protected:
  // Writes `tree` below `folder` by the host's own names, which may differ in case alone: Windows
  // calls would take "A.TXT" for "a.txt". Names are ASCII.
  void WriteOnHost(const std::wstring& folder, const Tree& tree) const {
    constexpr char kWrite[] = R"(
import os, sys
path, bytes = sys.argv[1], sys.argv[2]
if path.endswith('/'):
    os.makedirs(path, exist_ok=True)
else:
    os.makedirs(os.path.dirname(path), exist_ok=True)
    open(path, 'w').write(bytes)
)";
    std::filesystem::create_directories(Text(folder));
    const std::string host_folder = qxtest::HostPath(Text(folder));
    for (const auto& [name, bytes] : tree) {
      std::string relative(name.begin(), name.end());
      std::ranges::replace(relative, '\\', '/');
      ASSERT_EQ(qxtest::RunOnHost({"python3", "-c", kWrite, host_folder + "/" + relative, bytes}),
                0);
    }
  }
};

// The error code of the exception that QXFile::CopyFileW() throws, and the path that it names.
std::pair<int, std::wstring> QXFileFault(const std::wstring& from, const std::wstring& to,
                                         bool remove_first) {
  constexpr std::string_view kStart = "[QXFile::copyFile] error: ";
  try {
    QXFile::CopyFileW(from, to, remove_first);
  } catch (const QXFileException& error) {
    const std::string text = error.what();
    return {error.error_code(),
            SysNativeMBToWide(text.substr(kStart.size(), text.find(" :") - kStart.size()))};
  }
  return {ERROR_SUCCESS, L"no exception"};
}

// Two entries of a source whose names differ in case alone, each with what lies below it.
struct CaseTwins {
  const char* what;
  Tree one, other;
  bool side_by_side = false;  ///< Both are files directly in the source.

  Tree Both() const {
    Tree both = one;
    both.insert(other.begin(), other.end());
    return both;
  }
  bool IsEither(const Tree& copy) const { return copy == one || copy == other; }

  // Below the top, the twin that a copy which holds `copy` refused.
  std::wstring Refused(const Tree& copy) const {
    for (const auto& [name, bytes] : copy == one ? other : one) {
      if (!copy.contains(name)) {
        return name.ends_with(L'\\') ? name.substr(0, name.size() - 1) : name;
      }
    }
    return {};
  }
};

const CaseTwins kTwins[] = {
    {"files", {{L"a.txt", "lower"}}, {{L"A.TXT", "upper"}}, true},
    {"files in a folder",
     {{L"s\\", ""}, {L"s\\a.txt", "lower"}},
     {{L"s\\", ""}, {L"s\\A.TXT", "upper"}}},
    {"folders", {{L"d\\", ""}, {L"d\\x", "lower"}}, {{L"D\\", ""}, {L"D\\y", "upper"}}},
    {"a file and a folder", {{L"f", "file"}}, {{L"F\\", ""}, {L"F\\y", "in a folder"}}},
};

// Each entry of a copy comes from one entry of its source: the second twin fails the copy, what was
// copied stays, and what deletes after copying keeps its whole source.
TEST_F(TreeCopy, TwoNamesThatDifferInCaseAloneNeverLandOnOneEntry) {
  // A move there copies and deletes.
  const qxtest::FolderOnAnotherVolume other_volume(Text());
  ASSERT_FALSE(other_volume.path().empty()) << "no other volume to move to";
  for (const CaseTwins& twins : kTwins) {
    SCOPED_TRACE(twins.what);
    WriteOnHost(L"src", twins.Both());
    ASSERT_EQ(ReadTree(L"src"), twins.Both());
    const FilePath source = Path(L"src");

    for (const FilePath& from : {source, Path(L"src\\*")}) {
      EXPECT_FALSE(file_util::CopyDirectory(from, Path(L"copy"), /*recursive=*/true));
      EXPECT_EQ(::GetLastError(), DWORD{ERROR_ALREADY_EXISTS});
      EXPECT_TRUE(twins.IsEither(ReadTree(L"copy")));
      fs::remove_all(Text(L"copy"));
    }

    if (twins.side_by_side) {
      EXPECT_FALSE(file_util::CopyDirectory(source, Path(L"copy"), /*recursive=*/false));
      EXPECT_EQ(::GetLastError(), DWORD{ERROR_ALREADY_EXISTS});
      EXPECT_TRUE(twins.IsEither(ReadTree(L"copy")));
      fs::remove_all(Text(L"copy"));
    }

    for (const bool remove_first : {false, true}) {
      const auto [error, named] = QXFileFault(Text(L"src"), Text(L"copy"), remove_first);
      EXPECT_EQ(error, ERROR_ALREADY_EXISTS) << remove_first;
      const Tree copy = ReadTree(L"copy");
      EXPECT_TRUE(twins.IsEither(copy)) << remove_first;
      EXPECT_EQ(named, Text(L"copy\\" + twins.Refused(copy))) << remove_first;
      fs::remove_all(Text(L"copy"));
    }

    for (const FilePath& from : {source, Path(L"src\\*")}) {
      EXPECT_FALSE(file_util::CopyAndDeleteDirectory(from, Path(L"copy")));
      EXPECT_EQ(::GetLastError(), DWORD{ERROR_ALREADY_EXISTS});
      fs::remove_all(Text(L"copy"));
      EXPECT_EQ(ReadTree(L"src"), twins.Both());
    }

    EXPECT_FALSE(file_util::Move(source, FilePath(other_volume.path() / L"copy")));
    fs::remove_all(other_volume.path() / L"copy");
    EXPECT_EQ(ReadTree(L"src"), twins.Both());
    fs::remove_all(Text(L"src"));
  }
}

// What stood in the copy's place before the copy came is replaced under whichever case it has, and
// is then the copy's own.
TEST_F(TreeCopy, AnEntryThatStoodInTheCopyIsReplacedUnderItsOwnName) {
  const Tree older = {{L"A.TXT", "older"}, {L"S\\", ""}, {L"S\\b", "older"}};
  WriteTree(L"src", {{L"a.txt", "new"}, {L"s\\b", "new"}});
  const Tree replaced = {{L"A.TXT", "new"}, {L"S\\", ""}, {L"S\\b", "new"}};
  for (const bool remove_first : {false, true}) {
    WriteTree(L"into", older);
    QXFile::CopyFileW(Text(L"src"), Text(L"into"), remove_first);
    EXPECT_EQ(ReadTree(L"into"), replaced) << remove_first;
    fs::remove_all(Text(L"into"));
  }
  WriteTree(L"into\\src", older);
  EXPECT_TRUE(file_util::CopyDirectory(Path(L"src"), Path(L"into"), /*recursive=*/true));
  EXPECT_EQ(ReadTree(L"into\\src"), replaced);

  // A twin may replace what stood there, and then the other is refused.
  WriteOnHost(L"twins", kTwins[0].Both());
  WriteTree(L"flat", {{L"a.txt", "older"}});
  EXPECT_FALSE(file_util::CopyDirectory(Path(L"twins"), Path(L"flat"), /*recursive=*/false));
  EXPECT_EQ(::GetLastError(), DWORD{ERROR_ALREADY_EXISTS});
  const Tree flat = ReadTree(L"flat");
  ASSERT_EQ(flat.size(), 1u);
  EXPECT_NE(flat.begin()->second, "older");
}

// A drive that leads into the source does not hide that the copy would lie there.
TEST_F(TreeCopy, ACopyIntoItsSourceUnderADrivesNameChangesNothing) {
  const Tree source = {{L"a.txt", "a"}, {L"w\\", ""}, {L"w\\b.txt", "b"}};
  WriteTree(L"src", source);
  const qxtest::MappedDrive w(Text(L"src\\w"));
  ASSERT_EQ(qxtest::ReadBytes(w.drive() + L"\\b.txt"), "b");
  // Until Wine reads its drives again, it names what lies there by the source's own name.
  ASSERT_TRUE(w.AwaitNamesByIt());
  const std::wstring copy = w.drive() + L"\\copy";
  for (const bool remove_first : {false, true}) {
    EXPECT_EQ(QXFileFault(Text(L"src"), copy, remove_first),
              std::pair(int{ERROR_INVALID_PARAMETER}, copy));
    EXPECT_EQ(ReadTree(L"src"), source);
  }
  EXPECT_FALSE(file_util::CopyDirectory(Path(L"src"), FilePath(copy), /*recursive=*/true));
  EXPECT_FALSE(file_util::CopyAndDeleteDirectory(Path(L"src"), FilePath(copy)));
  EXPECT_EQ(ReadTree(L"src"), source);
}

// Wine lists and opens a host's link to a file as the file that it leads to, under the link's name.
TEST_F(TreeCopy, NothingIsWrittenThroughAHostsLinkToAFileInTheCopy) {
  Write(L"outside.txt", "outside");
  WriteTree(L"src", {{L"f.txt", "new"}});
  WriteTree(L"dest\\src", {});
  LinkFolder(L"dest\\f.txt", L"outside.txt");
  LinkFolder(L"dest\\src\\f.txt", L"outside.txt");
  const auto qx_file = [&](const wchar_t* from, const wchar_t* to, bool remove_first) {
    return [=, this] {
      const auto [error, named] = QXFileFault(Text(from), Text(to), remove_first);
      EXPECT_EQ(named, Text(L"dest\\f.txt"));
      ::SetLastError(error);
      return error == ERROR_SUCCESS;
    };
  };
  const std::pair<const char*, std::function<bool()>> kCopies[] = {
      {"CopyFileW",
       [&] { return file_util::CopyFileW(Path(L"src\\f.txt"), Path(L"dest\\f.txt")); }},
      {"CopyDirectory",
       [&] { return file_util::CopyDirectory(Path(L"src"), Path(L"dest"), true); }},
      {"flat CopyDirectory",
       [&] { return file_util::CopyDirectory(Path(L"src"), Path(L"dest"), false); }},
      {"QXFile::CopyFileW of the file", qx_file(L"src\\f.txt", L"dest\\f.txt", false)},
      {"QXFile::CopyFileW of the file, removing first",
       qx_file(L"src\\f.txt", L"dest\\f.txt", true)},
      {"QXFile::CopyFileW of the tree", qx_file(L"src", L"dest", false)},
      {"QXFile::CopyFileW of the tree, removing first", qx_file(L"src", L"dest", true)},
  };
  for (const auto& [name, copy] : kCopies) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(copy());
    EXPECT_EQ(::GetLastError(), DWORD{ERROR_CANT_ACCESS_FILE});
    EXPECT_EQ(Read(L"outside.txt"), "outside");
    for (const wchar_t* link : {L"dest\\f.txt", L"dest\\src\\f.txt"}) {
      EXPECT_EQ(qxtest::RunOnHost({"test", "-L", qxtest::HostPath(Text(link))}), 0);
    }
  }
}

// As the system's own copy says.
TEST_F(TreeCopy, AFileCopiedIntoAMissingFolderFindsNoPath) {
  Write(L"a.txt", "a");
  for (const wchar_t* to : {L"missing\\a.txt", L"missing\\deeper\\a.txt"}) {
    SCOPED_TRACE(testing::PrintToString(to));
    ASSERT_FALSE(::CopyFileW(Text(L"a.txt").c_str(), Text(to).c_str(), /*bFailIfExists=*/FALSE));
    const DWORD system_error = ::GetLastError();
    EXPECT_EQ(system_error, DWORD{ERROR_PATH_NOT_FOUND});
    EXPECT_FALSE(file_util::CopyFileW(Path(L"a.txt"), Path(to)));
    EXPECT_EQ(::GetLastError(), system_error);
  }
}

}  // namespace
}  // namespace qx
