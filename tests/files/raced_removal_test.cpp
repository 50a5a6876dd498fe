#include <cwchar>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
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

// One way in which another process races a removal: it keeps swapping `swapped` and a host link
// beside it, while the removal is handed `named`. What `fresh` holds is made anew for each run,
// with kTree at `named`.
struct Race {
  const wchar_t* fresh;
  const wchar_t* swapped;
  const wchar_t* named;
};

constexpr Race kSubfolderSwap = {L"tree", L"tree\\sub", L"tree"};
constexpr Race kStartSwap = {L"tree", L"tree", L"tree"};
constexpr Race kParentSwap = {L"p", L"p", L"p\\tree"};
constexpr Race kFileSwap = {L"tree", L"tree\\a.txt", L"tree"};

class RacedRemoval : public FilesTest, public testing::WithParamInterface<Removal> {
 protected:
  // The number of runs, each on a fresh tree while `race.swapped` and a host link to `target` keep
  // swapping places, after which `untouched_by` found what it guards changed.
  int RunsThatWentOutside(const Race& race, const std::wstring& target,
                          const std::function<bool(const std::function<void()>&)>& untouched_by) {
    // On the host, which follows no link. Once the fresh folder is moved away the racer cannot swap
    // (but for one swap under way, hence the second try), and the link goes back in place; the new
    // folder comes in whole, with the swapped entry no link.
    const std::string kFreshTree = R"(
      rm -rf -- "$1.old"; [ ! -e "$1" ] || mv -T -- "$1" "$1.old" || exit 1
      rm -rf -- "$1.old" 2>/dev/null || rm -rf -- "$1.old" || exit 1
      [ -L "$2" ] || { rm -rf -- "$2" && ln -s -- "$3" "$2"; } || exit 1
      cp -a -- "$4" "$1.new" && mv -T -- "$1.new" "$1")";
    const std::vector<std::string> fresh_tree = {"sh",
                                                 "-c",
                                                 kFreshTree,
                                                 "sh",
                                                 qxtest::HostPath(Text(race.fresh)),
                                                 qxtest::HostPath(Text(L"link")),
                                                 qxtest::HostPath(target),
                                                 qxtest::HostPath(Text(L"template"))};
    Tree layout = kTree;
    if (const std::wstring_view named(race.named); named != race.fresh) {
      // "tree" of "p\tree".
      const std::wstring below(named.substr(std::wcslen(race.fresh) + 1));
      layout = {{below + L'\\', ""}};
      for (const auto& [name, bytes] : kTree) layout[below + L'\\' + name] = bytes;
    }
    WriteTree(L"template", layout);
    EXPECT_EQ(qxtest::RunOnHost(fresh_tree), 0);
    int outside = 0;
    qxtest::SwapRacer racer(Text(race.swapped), Text(L"link"));
    for (int run = 0; run < kRacedRuns; ++run) {
      const bool untouched = untouched_by([&] {
        EXPECT_EQ(qxtest::RunOnHost(fresh_tree), 0);
        GetParam().run(Text(race.named));
      });
      if (!untouched) ++outside;
    }
    EXPECT_GT(racer.Stop(), 0);
    const std::wstring fresh = Text(race.fresh);
    EXPECT_EQ(qxtest::RunOnHost({"rm", "-rf", "--", qxtest::HostPath(fresh),
                                 qxtest::HostPath(fresh + L".old"), qxtest::HostPath(Text(L"link")),
                                 qxtest::HostPath(Text(L"template"))}),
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
  const int outside_runs =
      RunsThatWentOutside(kSubfolderSwap, outside, [&](const std::function<void()>& act) {
        qxtest::RunOnHost({"rm", "-rf", "--", qxtest::HostPath(outside)});
        qxtest::WriteTreeIn(outside, SampleTree());
        act();
        return ReadTree(L"outside") == SampleTree();
      });
  EXPECT_EQ(outside_runs, 0) << "of " << kRacedRuns << " runs with a link to a folder outside";

  const qxtest::MappedRoots roots(Text(L"drive"), Text(L"server"));
  const int root_runs =
      RunsThatWentOutside(kSubfolderSwap, Text(L"drive"),
                          [&](const std::function<void()>& act) { return roots.UntouchedBy(act); });
  EXPECT_EQ(root_runs, 0) << "of " << kRacedRuns << " runs with a link to a mapped drive's root";
}

// Under Wine a drive's root is a plain host folder, which a host link can lead to: swapped for the
// folder named, or for one of its parents, the link makes that very name lead to the root. Only the
// folder held, once opened, can tell.
TEST_P(RacedRemoval, NeverEmptiesADrivesRootThatTheNameLeadsToWhileTheFolderOrAParentIsSwapped) {
  // The drive's root is "host\tree", so that "p\tree" leads there while "p" is a link to "host".
  const qxtest::MappedRoots roots(Text(L"host\\tree"), Text(L"server"));
  const auto untouched_by = [&](const std::function<void()>& act) {
    return roots.UntouchedBy(act);
  };
  const int start_runs = RunsThatWentOutside(kStartSwap, Text(L"host\\tree"), untouched_by);
  EXPECT_EQ(start_runs, 0) << "of " << kRacedRuns
                           << " runs with the folder swapped for a link to the drive's root";
  const int parent_runs = RunsThatWentOutside(kParentSwap, Text(L"host"), untouched_by);
  EXPECT_EQ(parent_runs, 0) << "of " << kRacedRuns
                            << " runs with its parent swapped for a link above the drive's root";
}

// Under Wine a host's link to a file lists and opens as the file that it leads to.
TEST_P(RacedRemoval, NeverRemovesAFileOutsideWhileAFileIsSwappedForAHostLinkToIt) {
  const int runs =
      RunsThatWentOutside(kFileSwap, Text(L"outside"), [&](const std::function<void()>& act) {
        Write(L"outside", "keep");
        act();
        return Exists(L"outside") && Read(L"outside") == "keep";
      });
  EXPECT_EQ(runs, 0) << "of " << kRacedRuns << " runs with a host link to a file outside";
}

INSTANTIATE_TEST_SUITE_P(EveryRemover, RacedRemoval, testing::ValuesIn(kRemovals),
                         [](const testing::TestParamInfo<Removal>& row) { return row.param.name; });

}  // namespace
}  // namespace qx
