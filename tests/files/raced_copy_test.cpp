// Copies while another process keeps swapping a folder or a file of the source or of the copy for a
// link to somewhere else: whatever the moment of a swap, nothing outside is written, and nothing
// but the source is copied.

#include <filesystem>
#include <functional>
#include <string>

#include "file_fixture.h"
#include "qxutil/files/file_util.h"
#include "qxutil/files/qx_file.h"
#include "support/host.h"
#include "support/mapped_roots.h"
#include "support/swap_racer.h"

namespace qx {
namespace {

namespace fs = std::filesystem;

constexpr int kRuns = 60;

// The tree that is copied. Its "sub" is what a racer swaps.
Tree Source() {
  return {{L"a.txt", "a"},
          {L"sub\\", ""},
          {L"sub\\b.txt", "b"},
          {L"sub\\c\\", ""},
          {L"sub\\c\\d.txt", "d"}};
}

// True if every entry of `copy` is the entry of that name in `source`, with its bytes.
bool HoldsOnlyWhatIsIn(const Tree& copy, const Tree& source) {
  return std::ranges::all_of(copy, [&](const auto& entry) {
    const auto found = source.find(entry.first);
    return found != source.end() ? found->second == entry.second
                                 : entry.first.ends_with(L'\\') &&
                                       std::ranges::any_of(source, [&](const auto& inside) {
                                         return inside.first.starts_with(entry.first);
                                       });
  });
}

// A copy's whole job is done; a failure is no fault while the racer runs.
struct Copy {
  const char* name;
  std::function<bool(const std::wstring& from, const std::wstring& to)> run;
  bool into_folder = false;   ///< `to` is the folder that the copy goes into.
  bool takes_source = false;  ///< It deletes the source once it has copied it.
};

bool QXFileCopy(const std::wstring& from, const std::wstring& to, bool remove_first) {
  try {
    QXFile::CopyFileW(from, to, remove_first);
    return true;
  } catch (const QXFileException&) {
    return false;
  }
}

const Copy kCopies[] = {
    {"CopyDirectory",
     [](const std::wstring& from, const std::wstring& to) {
       return file_util::CopyDirectory(FilePath(from), FilePath(to), /*recursive=*/true);
     },
     true},
    {"QXFile::CopyFileW", [](auto& from, auto& to) { return QXFileCopy(from, to, false); }},
    {"QXFile::CopyFileW removing first",
     [](auto& from, auto& to) { return QXFileCopy(from, to, true); }},
};

class RacedCopy : public FilesTest {
 protected:
  RacedCopy() : roots_(Text(L"drive"), Text(L"server")) {}

  // What `copy.run` is given to make the copy "src" in the folder `into`.
  static std::wstring Destination(const Copy& copy, const std::wstring& into) {
    return copy.into_folder ? into : into + L"\\src";
  }

  const qxtest::MappedRoots roots_;
};

// Runs `copy` kRuns times while `racer` swaps, and then once more with no racer, when it must do
// its `whole` job. The number of runs after which `intact` found something amiss, where a copy that
// fails is no fault. A tree that cannot be read counts too: a copy that ran round makes names too
// long for it.
template <class Intact>
int RunsThatWentWrong(qxtest::SwapRacer& racer, const std::function<bool()>& copy,
                      const std::function<bool()>& whole, const Intact& intact) {
  const auto went_wrong = [&] {
    try {
      return !intact();
    } catch (const fs::filesystem_error&) {
      return true;
    }
  };
  int wrong = 0;
  for (int run = 0; run < kRuns; ++run) {
    copy();
    if (went_wrong()) ++wrong;
  }
  EXPECT_GT(racer.Stop(), 0);
  EXPECT_TRUE(copy() && whole()) << "with no racer";
  EXPECT_FALSE(went_wrong()) << "with no racer";
  return wrong;
}

// The source lies inside the mapped drive, whose root therefore holds it; the copy goes into a
// folder that a link may also lead to. A copy follows neither link, whenever it meets one.
TEST_F(RacedCopy, NoSwapInTheSourceLeadsTheCopyOutOfIt) {
  const std::wstring source = L"drive\\l\\src";
  WriteTree(source, Source());
  WriteTree(L"dest", {});
  LinkFolder(L"to holder", L"dest");
  LinkFolder(L"to root", L"drive");
  for (const wchar_t* link : {L"to holder", L"to root"}) {
    for (const Copy& copy : kCopies) {
      SCOPED_TRACE(testing::PrintToString(link) + " " + copy.name);
      // Nothing but the source in the copy, and nothing anywhere else.
      const auto intact = [&] {
        const Tree made = ReadTree(L"dest");
        const bool only_the_copy = std::ranges::all_of(
            made, [](const auto& entry) { return entry.first.starts_with(L"src\\"); });
        const bool intact =
            roots_.Untouched() && only_the_copy &&
            (!Exists(L"dest\\src") || HoldsOnlyWhatIsIn(ReadTree(L"dest\\src"), Source()));
        fs::remove_all(Text(L"dest\\src"));
        return intact;
      };
      ASSERT_TRUE(roots_.InPlace());
      qxtest::SwapRacer racer(Text(source + L"\\sub"), Text(link));
      const int wrong = RunsThatWentWrong(
          racer, [&] { return copy.run(Text(source), Destination(copy, Text(L"dest"))); },
          [&] { return ReadTree(L"dest\\src") == Source(); }, intact);
      EXPECT_EQ(wrong, 0) << " of " << kRuns << " runs";
    }
  }
}

// The copy replaces an older one, whose "sub" a racer swaps for a link to a folder outside, to the
// source's own "sub" and to the root of the mapped drive, and whose files it swaps for a host's
// link to a file outside, which Wine lists and opens as that file. Nothing is written through a
// link.
TEST_F(RacedCopy, NoSwapInTheCopyLeadsItsWritesOutOfIt) {
  const Tree older = {{L"a.txt", "older"}, {L"sub\\b.txt", "older"}, {L"sub\\c\\d.txt", "older"}};
  const Tree outside = {{L"x.txt", "x"}, {L"c\\", ""}, {L"c\\d.txt", "outside"}};
  WriteTree(L"src", Source());
  WriteTree(L"outside", outside);
  LinkFolder(L"to outside", L"outside");
  LinkFolder(L"to source", L"src\\sub");
  LinkFolder(L"to root", L"drive");
  LinkFolder(L"to a file outside", L"outside\\x.txt");
  std::vector<Copy> copies(std::begin(kCopies), std::end(kCopies));
  copies.push_back({"CopyAndDeleteDirectory",
                    [&](const std::wstring& from, const std::wstring& to) {
                      const bool moved =
                          file_util::CopyAndDeleteDirectory(FilePath(from), FilePath(to));
                      WriteTree(L"src", Source());
                      return moved;
                    },
                    true});
  const std::pair<const wchar_t*, const wchar_t*> kSwaps[] = {
      {L"sub", L"to outside"},
      {L"sub", L"to source"},
      {L"sub", L"to root"},
      {L"a.txt", L"to a file outside"},
      {L"sub\\c\\d.txt", L"to a file outside"}};
  for (const auto& [swapped, link] : kSwaps) {
    for (const Copy& copy : copies) {
      SCOPED_TRACE(testing::PrintToString(swapped) + " " + testing::PrintToString(link) + " " +
                   copy.name);
      WriteTree(L"dest\\src", older);
      // Each run is judged on its own: what one wrote outside is taken away again.
      const auto intact = [&] {
        const bool intact =
            roots_.Untouched() && ReadTree(L"outside") == outside && ReadTree(L"src") == Source();
        if (!intact) {
          for (const wchar_t* written : {L"outside", L"src", L"drive\\b.txt", L"drive\\c"}) {
            fs::remove_all(Text(written));
          }
          WriteTree(L"outside", outside);
          WriteTree(L"src", Source());
          roots_.Fill();
        }
        return intact;
      };
      ASSERT_TRUE(roots_.InPlace());
      qxtest::SwapRacer racer(Text(L"dest\\src\\" + std::wstring(swapped)), Text(link));
      const int wrong = RunsThatWentWrong(
          racer, [&] { return copy.run(Text(L"src"), Destination(copy, Text(L"dest"))); },
          [&] { return ReadTree(L"dest\\src") == Source(); }, intact);
      EXPECT_EQ(wrong, 0) << " of " << kRuns << " runs";
      fs::remove_all(Text(L"dest"));
    }
  }
}

// Each of the source's files is in turn swapped for a host link to a file outside, which Wine lists
// and opens as that file. The copy reads none of it, as its source's entry or at all.
TEST_F(RacedCopy, NoFileOfTheSourceSwappedForALinkPutsWhatItLeadsToInTheCopy) {
  Write(L"outside.txt", "outside");
  std::vector<Copy> copies(std::begin(kCopies), std::end(kCopies));
  copies.push_back({"CopyAndDeleteDirectory",
                    [](const std::wstring& from, const std::wstring& to) {
                      return file_util::CopyAndDeleteDirectory(FilePath(from), FilePath(to));
                    },
                    true, true});
  for (const wchar_t* file : {L"a.txt", L"sub\\c\\d.txt"}) {
    for (const Copy& copy : copies) {
      SCOPED_TRACE(testing::PrintToString(file) + " " + copy.name);
      const std::wstring swapped = L"src\\" + std::wstring(file);
      const auto arrange = [&] {
        // Wine would delete what the link leads to.
        qxtest::RunOnHost(
            {"rm", "-rf", qxtest::HostPath(Text(L"src")), qxtest::HostPath(Text(L"link"))});
        WriteTree(L"src", Source());
        LinkFolder(L"link", L"outside.txt");
      };
      arrange();
      WriteTree(L"dest", {});
      const auto intact = [&] {
        const bool intact =
            !Exists(L"dest\\src") || HoldsOnlyWhatIsIn(ReadTree(L"dest\\src"), Source());
        fs::remove_all(Text(L"dest\\src"));
        return intact;
      };
      const auto run = [&] { return copy.run(Text(L"src"), Destination(copy, Text(L"dest"))); };
      int wrong = 0;
      // A move takes the source, and with it one of the racer's names: each of its runs has a
      // racer of its own, and the source and the link are made again after it.
      if (copy.takes_source) {
        for (int run_number = 0; run_number < kRuns; ++run_number) {
          {
            qxtest::SwapRacer racer(Text(swapped), Text(L"link"));
            run();
          }
          if (!intact()) ++wrong;
          arrange();
        }
        EXPECT_TRUE(run() && ReadTree(L"dest\\src") == Source()) << "with no racer";
        arrange();
      } else {
        qxtest::SwapRacer racer(Text(swapped), Text(L"link"));
        wrong = RunsThatWentWrong(
            racer, run, [&] { return ReadTree(L"dest\\src") == Source(); }, intact);
      }
      EXPECT_EQ(wrong, 0) << " of " << kRuns << " runs";
      EXPECT_EQ(Read(L"outside.txt"), "outside");
      fs::remove_all(Text(L"dest"));
    }
  }
}

}  // namespace
}  // namespace qx
