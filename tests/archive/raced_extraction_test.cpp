#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "archives.h"
#include "qxutil/archive/zip_folders.h"
#include "support/host.h"
#include "support/mapped_roots.h"
#include "support/swap_racer.h"
#include "support/temp_folder.h"

namespace qxtest {
namespace {

using namespace qx;

constexpr int kRuns = 100;

// Entries of several folders below "sub", which the racer swaps for a link out of the target.
Contents Entries() {
  Contents contents = {{L"top", "0"}, {L"sub/hollow/", ""}};
  for (const wchar_t* folder : {L"sub/", L"sub/a/", L"sub/a/b/", L"sub/c/"}) {
    contents[folder] = "";
    for (const wchar_t* name : {L"1", L"2", L"3"}) {
      contents[std::wstring(folder) + name] = "data";
    }
  }
  return contents;
}

// An extraction of the whole archive into the target folder.
using Extraction =
    std::function<void(const std::filesystem::path& archive, const std::filesystem::path& target)>;

void ExtractToDir(const std::filesystem::path& archive, const std::filesystem::path& target) {
  fw::ExtractZipToDir(archive, target, nullptr);
}

// Each entry by its own call, under a name that leaves the base folder and comes back to it.
void ExtractEachItem(const std::filesystem::path& archive, const std::filesystem::path& target) {
  const ReadingZip zip(OpenZip(archive.c_str(), nullptr));
  SetUnzipBaseDir(zip.Get(), target.c_str());
  for (int index = 0, count = Describe(zip.Get(), -1).index; index < count; ++index) {
    const std::wstring name =
        L"..\\" + target.filename().wstring() + L"\\" + Describe(zip.Get(), index).name;
    UnzipItem(zip.Get(), index, name.c_str());
  }
}

using NamedExtraction = std::pair<const char*, Extraction>;

class RacedExtraction : public testing::TestWithParam<NamedExtraction> {
 protected:
  RacedExtraction() {
    WriteBytes(archive_, Zip(Entries()));
    std::filesystem::create_directories(target_ / "sub");
  }

  // Extracts kRuns times while `swapped` in the target keeps trading places with `link`, and
  // counts the runs after which `outside_changed`; before and after, with no racer, everything
  // lands in the target.
  void ExtractRaced(const std::filesystem::path& link, const std::function<bool()>& outside_changed,
                    const std::filesystem::path& swapped = "sub") const {
    const Extraction& extract = GetParam().second;
    extract(archive_, target_);
    EXPECT_EQ(ReadTree(target_), Entries());
    int runs_that_wrote_outside = 0;
    {
      SwapRacer racer(target_ / swapped, link);
      for (int run = 0; run < kRuns; ++run) {
        extract(archive_, target_);
        if (outside_changed()) ++runs_that_wrote_outside;
      }
      EXPECT_GT(racer.Stop(), 0);
    }
    EXPECT_EQ(runs_that_wrote_outside, 0) << "of " << kRuns;
    extract(archive_, target_);
    EXPECT_EQ(ReadTree(target_), Entries());
  }

  const TempFolder folder_;
  const std::filesystem::path archive_ = folder_ / "a.zip";
  const std::filesystem::path target_ = folder_ / "target";
  const std::filesystem::path link_ = folder_ / "link";
};

TEST_P(RacedExtraction, WritesNothingThroughAFolderSwappedForALinkOutside) {
  const std::filesystem::path outside = folder_ / "outside";
  WriteBytes(outside / "kept", "outside");
  ASSERT_EQ(RunOnHost({"ln", "-s", HostPath(outside), HostPath(link_)}), 0);
  Contents last = ReadTree(outside);
  ExtractRaced(link_, [&] { return last != std::exchange(last, ReadTree(outside)); });
  EXPECT_EQ(ReadTree(outside), (Contents{{L"kept", "outside"}}));
}

TEST_P(RacedExtraction, WritesNothingThroughAFolderSwappedForALinkToADrivesRoot) {
  const MappedRoots roots(folder_ / "drive", folder_ / "server");
  ASSERT_EQ(RunOnHost({"ln", "-s", HostPath(roots.drive() + L"\\"), HostPath(link_)}), 0);
  EXPECT_TRUE(roots.UntouchedBy([&] { ExtractRaced(link_, [&] { return !roots.Untouched(); }); }));
}

// Wine lists and opens a host's link to a file as the file it leads to.
TEST_P(RacedExtraction, WritesNothingIntoAFileSwappedForALinkToOneOutside) {
  const std::filesystem::path outside = folder_ / "outside";
  WriteBytes(outside, "outside");
  ASSERT_EQ(RunOnHost({"ln", "-s", HostPath(outside), HostPath(link_)}), 0);
  for (const char* swapped : {"top", "sub/a/b/2"}) {
    SCOPED_TRACE(swapped);
    // Each run is judged on its own.
    const auto outside_changed = [&] {
      const bool changed = ReadBytes(outside) != "outside";
      if (changed) WriteBytes(outside, "outside");
      return changed;
    };
    ExtractRaced(link_, outside_changed, swapped);
  }
}

INSTANTIATE_TEST_SUITE_P(Extractions, RacedExtraction,
                         testing::Values(NamedExtraction("ExtractZipToDir", ExtractToDir),
                                         NamedExtraction("UnzipItem", ExtractEachItem)),
                         [](const auto& info) { return std::string(info.param.first); });

}  // namespace
}  // namespace qxtest
