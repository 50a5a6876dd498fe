#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "file_fixture.h"
#include "qxutil/app/file_helpers.h"
#include "qxutil/files/file_util.h"
#include "qxutil/files/qx_file.h"
#include "support/host.h"
#include "support/mapped_roots.h"
#include "support/swap_racer.h"

namespace qx {
namespace {

namespace fs = std::filesystem;

// Enough that a walk which acts on names again goes outside in some of them.
constexpr int kRacedRuns = 100;

// The tree that each run removes or empties; "sub" is what the racer swaps for a link.
const Tree kTree = {
    {L"a.txt", "a"},
    {L"sub\\", ""},
    {L"sub\\b.txt", "b"},
    {L"sub\\inner\\", ""},
    {L"sub\\inner\\c.txt", "c"},
    {L"z\\", ""},
    {L"z\\d.txt", "d"},
};

struct Removal {
  const char* name;
  std::function<void(const std::wstring& tree)> run;
  // What is left of the tree when nothing races it; nothing at all where it is removed.
  std::optional<Tree> left;
};

void PrintTo(const Removal& removal, std::ostream* out) { *out << removal.name; }

const Removal kRemovals[] = {
    {"Delete", [](const std::wstring& tree) { file_util::Delete(FilePath(tree), true); }, {}},
    {"DeleteWildcard",
     [](const std::wstring& tree) { file_util::Delete(FilePath(tree + L"\\*"), true); }, Tree{}},
    {"RemoveFile", [](const std::wstring& tree) { QXFile::RemoveFile(tree, true); }, {}},
    {"DeleteFolder",
     [](const std::wstring& tree) { fw::system_util::DeleteFolder(tree.c_str()); },
     {}},
    {"CleanFileInPath",
     [](const std::wstring& tree) { fw::system_util::CleanFileInPath(tree.c_str()); },
     Tree{{L"sub\\", ""}, {L"sub\\inner\\", ""}, {L"z\\", ""}}},
    {"CleanDirPathAll",
     [](const std::wstring& tree) { fw::system_util::CleanDirPathAll(fs::path(tree).string()); },
     Tree{}},
};

class RacedRemoval : public FilesTest, public testing::WithParamInterface<Removal> {
 protected:
  // The number of runs, each on a fresh tree while "tree\sub" and a host link to `target` keep
  // swapping places, after which `untouched_by` found what it guards changed.
  int RunsThatWentOutside(const std::wstring& target,
                          const std::function<bool(const std::function<void()>&)>& untouched_by) {
    // On the host, which follows no link. Once the tree is moved away the racer cannot swap (but
    // for one swap under way, hence the second try), and the link goes back in place; the new
    // tree comes in whole, with "sub" a folder.
    const std::string kFreshTree = R"(
      rm -rf -- "$1.old"; [ ! -e "$1" ] || mv -T -- "$1" "$1.old" || exit 1
      rm -rf -- "$1.old" 2>/dev/null || rm -rf -- "$1.old" || exit 1
      [ -L "$2" ] || { rm -rf -- "$2" && ln -s -- "$3" "$2"; } || exit 1
      cp -a -- "$4" "$1.new" && mv -T -- "$1.new" "$1")";
    const std::vector<std::string> fresh_tree = {"sh",
                                                 "-c",
                                                 kFreshTree,
                                                 "sh",
                                                 qxtest::HostPath(Text(L"tree")),
                                                 qxtest::HostPath(Text(L"link")),
                                                 qxtest::HostPath(target),
                                                 qxtest::HostPath(Text(L"template"))};
    WriteTree(L"template", kTree);
    EXPECT_EQ(qxtest::RunOnHost(fresh_tree), 0);
    int outside = 0;
    qxtest::SwapRacer racer(Text(L"tree\\sub"), Text(L"link"));
    for (int run = 0; run < kRacedRuns; ++run) {
      const bool untouched = untouched_by([&] {
        EXPECT_EQ(qxtest::RunOnHost(fresh_tree), 0);
        GetParam().run(Text(L"tree"));
      });
      if (!untouched) ++outside;
    }
    EXPECT_GT(racer.Stop(), 0);
    EXPECT_EQ(
        qxtest::RunOnHost({"rm", "-rf", "--", qxtest::HostPath(Text(L"tree")),
                           qxtest::HostPath(Text(L"tree.old")), qxtest::HostPath(Text(L"link"))}),
        0);
    return outside;
  }
};

TEST_P(RacedRemoval, DoesItsWholeJobAndNothingOutsideTheTreeWhileASubfolderIsSwapped) {
  WriteTree(L"tree", kTree);
  GetParam().run(Text(L"tree"));
  if (GetParam().left) {
    EXPECT_EQ(ReadTree(L"tree"), *GetParam().left);
  } else {
    EXPECT_FALSE(Exists(L"tree"));
  }

  const std::wstring outside = Text(L"outside");
  const int outside_runs = RunsThatWentOutside(outside, [&](const std::function<void()>& act) {
    qxtest::RunOnHost({"rm", "-rf", "--", qxtest::HostPath(outside)});
    qxtest::WriteTreeIn(outside, SampleTree());
    act();
    return ReadTree(L"outside") == SampleTree();
  });
  EXPECT_EQ(outside_runs, 0) << "of " << kRacedRuns << " runs with a link to a folder outside";

  const qxtest::MappedRoots roots(Text(L"drive"), Text(L"server"));
  const int root_runs = RunsThatWentOutside(
      Text(L"drive"), [&](const std::function<void()>& act) { return roots.UntouchedBy(act); });
  EXPECT_EQ(root_runs, 0) << "of " << kRacedRuns << " runs with a link to a mapped drive's root";
}

INSTANTIATE_TEST_SUITE_P(EveryRemover, RacedRemoval, testing::ValuesIn(kRemovals),
                         [](const testing::TestParamInfo<Removal>& row) { return row.param.name; });

}  // namespace
}  // namespace qx
