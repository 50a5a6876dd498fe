#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "file_fixture.h"
#include "qxutil/files/file_enumerator.h"
#include "qxutil/files/file_util.h"
#include "qxutil/files/qx_file.h"
#include "support/mapped_roots.h"
#include "support/swap_racer.h"

namespace qx::file_util {
namespace {

constexpr int kRuns = 150;
constexpr int kFilesAndFolders = FileEnumerator::FILES | FileEnumerator::DIRECTORIES;

// "tree\sub" is a folder of the tree and "tree\lnk" a host link to a folder elsewhere. A racer
// swaps the two names, so that at every moment the tree has one of each under either name.
const std::set<std::wstring> kInSub = {L"in.txt", L"deep", L"deep\\in.txt"};
constexpr int64_t kTreeSize = 1, kSubSize = 10 + 100;
const std::set<std::wstring> kOutside = {L"out.txt", L"deep", L"deep\\out.txt"};
constexpr int64_t kOutsideSize = 1'000 + 10'000;

class RacedWalk : public FilesTest {
 protected:
  void SetUp() override {
    WriteTree(L"tree", {{L"x.txt", "1"},
                        {L"sub\\in.txt", std::string(10, 'i')},
                        {L"sub\\deep\\in.txt", std::string(100, 'i')}});
    WriteTree(L"outside", {{L"out.txt", std::string(1'000, 'o')},
                           {L"deep\\out.txt", std::string(10'000, 'o')}});
  }
};

struct Walked {
  std::set<std::wstring> names;  // Relative to the tree.
  int strays = 0;  // Entries below a folder listed as no link that are not that folder's own.
};

Walked WalkTree(const FilePath& tree) {
  Walked walked;
  std::map<std::wstring, bool> listed_as_link;
  FileEnumerator entries(tree, /*recursive=*/true, kFilesAndFolders);
  for (FilePath path = entries.Next(); !path.empty(); path = entries.Next()) {
    const std::wstring relative = path.value().substr(tree.value().size() + 1);
    WIN32_FIND_DATAW record;
    entries.GetFindInfo(&record);
    const size_t separator = relative.find(L'\\');
    if (separator == relative.npos) {
      listed_as_link[relative] = (record.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    } else {
      const auto top = listed_as_link.find(relative.substr(0, separator));
      const bool own = top != listed_as_link.end() &&
                       (top->second || kInSub.contains(relative.substr(separator + 1)));
      walked.strays += !own;
    }
    walked.names.insert(relative);
  }
  return walked;
}

// What ComputeDirectorySize() may count while the names are swapped: for each of the two names,
// nothing (it changed hands before it was entered), the folder, or what the link leads to. A
// listing is no snapshot: the system may see a link under both names, or under neither.
bool IsSizeOfAState(int64_t size) {
  constexpr int64_t kWays[] = {0, kSubSize, kOutsideSize};
  for (const int64_t sub : kWays) {
    for (const int64_t lnk : kWays) {
      if (size == kTreeSize + sub + lnk) return true;
    }
  }
  return false;
}

TEST_F(RacedWalk, ReportsAndCountsNothingFromBeyondALinkSwappedInForAFolder) {
  LinkFolder(L"tree\\lnk", L"outside");
  const FilePath tree = Path(L"tree");
  std::set<std::wstring> whole = {L"x.txt", L"sub", L"lnk"};
  for (const std::wstring& name : kInSub) whole.insert(L"sub\\" + name);
  for (const std::wstring& name : kOutside) whole.insert(L"lnk\\" + name);
  EXPECT_EQ(WalkTree(tree).names, whole);
  EXPECT_EQ(ComputeDirectorySize(tree), kTreeSize + kSubSize + kOutsideSize);

  int runs_with_strays = 0, wrong_sizes = 0;
  {
    qxtest::SwapRacer racer(Text(L"tree\\sub"), Text(L"tree\\lnk"));
    for (int run = 0; run < kRuns; ++run) {
      runs_with_strays += WalkTree(tree).strays > 0;
      wrong_sizes += !IsSizeOfAState(ComputeDirectorySize(tree));
    }
    EXPECT_GT(racer.Stop(), 0);
  }
  EXPECT_EQ(runs_with_strays, 0);
  EXPECT_EQ(wrong_sizes, 0);
  EXPECT_EQ(WalkTree(tree).names, whole);
}

TEST_F(RacedWalk, ReportsNothingFromTheRootOfADriveSwappedInForAFolder) {
  const qxtest::MappedRoots roots(Text(L"drive"), Text(L"server"));
  LinkFolder(L"tree\\lnk", L"drive");
  const FilePath tree = Path(L"tree");
  int runs_with_strays = 0;
  EXPECT_TRUE(roots.UntouchedBy([&] {
    qxtest::SwapRacer racer(Text(L"tree\\sub"), Text(L"tree\\lnk"));
    for (int run = 0; run < kRuns; ++run) runs_with_strays += WalkTree(tree).strays > 0;
    EXPECT_GT(racer.Stop(), 0);
  }));
  EXPECT_EQ(runs_with_strays, 0);
  EXPECT_TRUE(WalkTree(tree).names.contains(L"sub\\deep\\in.txt"));
}

TEST_F(RacedWalk, ListDirectoryListsNothingFromBeyondALinkSwappedInForAFolder) {
  LinkFolder(L"tree\\lnk", L"outside");
  const auto list = [&] {
    std::vector<std::wstring> paths;
    QXFile::ListDirectory(Text(L"tree"), paths, /*recursive=*/true);
    return std::set<std::wstring>(paths.begin(), paths.end());
  };
  std::set<std::wstring> whole = {Text(L"tree\\x.txt"), Text(L"tree\\sub"), Text(L"tree\\lnk")};
  for (const std::wstring& name : kInSub) whole.insert(Text(L"tree\\sub\\" + name));
  EXPECT_EQ(list(), whole);

  // The link is listed and never entered, so nothing of the folder outside may come.
  int runs_with_strays = 0;
  {
    qxtest::SwapRacer racer(Text(L"tree\\sub"), Text(L"tree\\lnk"));
    for (int run = 0; run < kRuns; ++run) {
      runs_with_strays += std::ranges::any_of(
          list(), [](const std::wstring& path) { return path.ends_with(L"\\out.txt"); });
    }
    EXPECT_GT(racer.Stop(), 0);
  }
  EXPECT_EQ(runs_with_strays, 0);
}

}  // namespace
}  // namespace qx::file_util
