// Moves while another process keeps swapping the source for a host's link to somewhere else: to a
// folder or a file outside, or to a mapped drive's root. Whatever the moment of a swap, nothing
// outside moves and nothing of it is copied, on this volume or onto another.

#include <algorithm>
#include <exception>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "file_fixture.h"
#include "qxutil/files/file_util.h"
#include "support/host.h"
#include "support/mapped_roots.h"
#include "support/other_volume.h"
#include "support/swap_racer.h"

namespace qx {
namespace {

// Enough that a move which acts on the name again takes what the link leads to in some of them.
constexpr int kRacedRuns = 100;

const Tree kFolder = {{L"a.txt", "a"}, {L"sub\\", ""}, {L"sub\\b.txt", "b"}};
constexpr char kFileBytes[] = "moved";

struct RacedMove {
  const char* name;
  bool is_folder;
  bool to_root;  // The link leads to the mapped drive's root, not outside.
  bool across;   // Onto another volume, where the system cannot rename.
};

void PrintTo(const RacedMove& row, std::ostream* out) { *out << row.name; }

// A file is raced on one volume only: under Wine, which opens a host's link to a file as that file,
// a swap in the middle of the opening can leave a handle to the file outside under the source's
// name, which the copy onto another volume then reads, as its header says.
const RacedMove kMoves[] = {
    {"FolderForALinkOutside", true, false, false},
    {"FolderForALinkToARoot", true, true, false},
    {"FileForALinkOutside", false, false, false},
    {"FolderForALinkOutsideOntoAnotherVolume", true, false, true},
    {"FolderForALinkToARootOntoAnotherVolume", true, true, true},
};

// A run that moved a file away, or that the test cannot read, went wrong too.
bool Holds(const std::wstring& file, const std::string& bytes) {
  try {
    return qxtest::ReadBytes(file) == bytes;
  } catch (const std::exception&) {
    return false;
  }
}

class RacedMoveTest : public FilesTest, public testing::WithParamInterface<RacedMove> {
 protected:
  bool IsHostLink(const std::wstring& path) const {
    return qxtest::RunOnHost({"test", "-L", qxtest::HostPath(path)}) == 0;
  }

  // True if `moved`, where it exists, is the source, or what a copy of it made before failing; or
  // the link itself, which Wine renames in the source's place when it took the source's name
  // between the opening and the renaming, since Wine renames by the name that it opened.
  bool HoldsOnlyTheSource(const std::wstring& moved) const {
    if (::GetFileAttributesW(moved.c_str()) == INVALID_FILE_ATTRIBUTES || IsHostLink(moved)) {
      return true;
    }
    if (!GetParam().is_folder) return Holds(moved, kFileBytes);
    return std::ranges::all_of(qxtest::ReadTreeIn(moved), [](const auto& entry) {
      const auto found = kFolder.find(entry.first);
      return found != kFolder.end() && found->second == entry.second;
    });
  }
};

TEST_P(RacedMoveTest, MovesTheSourceAndNothingALinkSwappedForItLeadsTo) {
  const RacedMove& row = GetParam();
  const qxtest::MappedRoots roots(Text(L"drive"), Text(L"server"));
  const qxtest::FolderOnAnotherVolume other(Text());
  if (row.across && other.path().empty()) {
    GTEST_SKIP() << "no volume that a file cannot be renamed onto";
  }
  const std::wstring into = row.across ? other.path().native() : Text(L"into");
  std::filesystem::create_directories(into);
  const std::wstring moved = into + L"\\moved";
  const std::wstring source = Text(L"from\\src");
  if (row.is_folder) {
    WriteTree(L"template", kFolder);
  } else {
    Write(L"template", kFileBytes);
  }
  Write(L"outside.txt", "outside");
  const std::wstring target = row.is_folder
                                  ? (row.to_root ? Text(L"drive") : roots.outside().native())
                                  : Text(L"outside.txt");

  // On the host, which follows no link. Once "from" is moved away the racer cannot swap (but for
  // one swap under way, hence the second try), and the new one comes in whole, "src" in place.
  const std::string kFreshSource = R"sh(
      rm -rf -- "$1.old"; [ ! -e "$1" ] || mv -T -- "$1" "$1.old" || exit 1
      rm -rf -- "$1.old" 2>/dev/null || rm -rf -- "$1.old" || exit 1
      rm -rf -- "$1.new" "$4" && mkdir -p -- "$1.new" "$(dirname -- "$4")" || exit 1
      ln -s -- "$2" "$1.new/link" && cp -a -- "$3" "$1.new/src" && mv -T -- "$1.new" "$1")sh";
  const std::vector<std::string> fresh_source = {"sh",
                                                 "-c",
                                                 kFreshSource,
                                                 "sh",
                                                 qxtest::HostPath(Text(L"from")),
                                                 qxtest::HostPath(target),
                                                 qxtest::HostPath(Text(L"template")),
                                                 qxtest::HostPath(moved)};
  // Nothing outside changed, and `moved` holds nothing but the source.
  const auto untouched_by = [&](const std::function<void()>& act) {
    const bool untouched = roots.UntouchedBy([&] {
      ASSERT_EQ(qxtest::RunOnHost(fresh_source), 0);
      act();
    });
    return untouched && Holds(Text(L"outside.txt"), "outside") && HoldsOnlyTheSource(moved);
  };

  bool whole = false;
  EXPECT_TRUE(untouched_by([&] { whole = file_util::Move(FilePath(source), FilePath(moved)); }));
  EXPECT_TRUE(whole) << "with no racer";
  EXPECT_FALSE(Exists(L"from\\src"));
  if (row.is_folder) {
    EXPECT_EQ(qxtest::ReadTreeIn(moved), kFolder);
  } else {
    EXPECT_EQ(qxtest::ReadBytes(moved), kFileBytes);
  }

  int wrong = 0;
  {
    ASSERT_EQ(qxtest::RunOnHost(fresh_source), 0);
    qxtest::SwapRacer racer(source, Text(L"from\\link"));
    for (int run = 0; run < kRacedRuns; ++run) {
      if (!untouched_by([&] { file_util::Move(FilePath(source), FilePath(moved)); })) ++wrong;
    }
    EXPECT_GT(racer.Stop(), 0);
  }
  EXPECT_EQ(wrong, 0) << "of " << kRacedRuns << " runs";
  EXPECT_EQ(qxtest::RunOnHost({"rm", "-rf", "--", qxtest::HostPath(Text(L"from")),
                               qxtest::HostPath(Text(L"from.old")), qxtest::HostPath(moved)}),
            0);
}

INSTANTIATE_TEST_SUITE_P(EverySwap, RacedMoveTest, testing::ValuesIn(kMoves),
                         [](const testing::TestParamInfo<RacedMove>& row) {
                           return row.param.name;
                         });

}  // namespace
}  // namespace qx
