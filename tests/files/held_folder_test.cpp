#include "files/held_folder.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "file_fixture.h"
#include "files/entries.h"
#include "support/host.h"
#include "support/mapped_roots.h"
#include "support/swap_racer.h"

namespace qx::detail {
namespace {

using Step = TreeVisitor::Step;
using HeldFolderTest = FilesTest;

HeldFolder OpenHeld(const std::wstring& path, DWORD extra_access = 0) {
  std::optional<HeldFolder> folder = HeldFolder::Open(SystemName(path), extra_access);
  EXPECT_TRUE(folder) << testing::PrintToString(path) << " gave " << ::GetLastError();
  if (!folder) throw std::runtime_error("the folder would not open");
  return std::move(*folder);
}

const ListedEntry& Find(const std::vector<ListedEntry>& entries, std::wstring_view name) {
  for (const ListedEntry& entry : entries) {
    if (entry.name == name) return entry;
  }
  throw std::runtime_error("not listed");
}

// Every name below `top` that a walk entering plain folders meets, folders ending in '\'.
std::set<std::wstring> WalkedNames(const HeldFolder& top, bool* complete = nullptr) {
  std::set<std::wstring> names;
  const bool whole =
      WalkTree(top, {.visit = [&](const WalkedEntry& step) {
                 names.insert(std::wstring(step.relative) + (step.entry.IsFolder() ? L"\\" : L""));
                 return Step::kEnter;
               }});
  if (complete) *complete = whole;
  return names;
}

TEST_F(HeldFolderTest, ListsWhatTheSystemFindsUnderEachName) {
  WriteTree(L"tree", {{L"数据.dat", "12345"}, {L"sub\\x", ""}, {L"empty\\", ""}});
  LinkFolder(L"tree\\link", L"tree\\sub");
  const HeldFolder tree = OpenHeld(Text(L"tree"));
  const std::optional<std::vector<ListedEntry>> entries = tree.List();
  ASSERT_TRUE(entries);
  ASSERT_EQ(entries->size(), 4u);

  for (const wchar_t* name : {L"数据.dat", L"sub", L"empty", L"link"}) {
    const ListedEntry& entry = Find(*entries, name);
    WIN32_FIND_DATAW expected;
    ::FindClose(::FindFirstFileW(Text(std::wstring(L"tree\\") + name).c_str(), &expected));
    const WIN32_FIND_DATAW record = entry.ToFindData();
    EXPECT_EQ(std::wstring(record.cFileName), expected.cFileName);
    EXPECT_EQ(record.dwFileAttributes, expected.dwFileAttributes) << testing::PrintToString(name);
    EXPECT_EQ(record.nFileSizeLow, expected.nFileSizeLow);
    EXPECT_EQ(::CompareFileTime(&record.ftLastWriteTime, &expected.ftLastWriteTime), 0);

    BY_HANDLE_FILE_INFORMATION info;
    const ScopedKernelHandle opened = OpenEntry(Text(std::wstring(L"tree\\") + name), 0, kShareAll,
                                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    ASSERT_TRUE(::GetFileInformationByHandle(opened.Get(), &info));
    if (!entry.IsLink()) {
      EXPECT_EQ(entry.id, uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow);
    }
  }
  EXPECT_TRUE(Find(*entries, L"link").IsLink());
  EXPECT_FALSE(Find(*entries, L"sub").IsLink());
}

TEST_F(HeldFolderTest, ListsMoreThanOneReadOfTheSystemsListingHolds) {
  // Some hundred records fill one read.
  constexpr int kCount = 2500;
  std::set<std::wstring> written;
  for (int i = 0; i < kCount; ++i) {
    const std::wstring name =
        L"a rather long name for one file of many, number " + std::to_wstring(i);
    written.insert(name);
    Write(L"many\\" + name);
  }
  const std::optional<std::vector<ListedEntry>> entries = OpenHeld(Text(L"many")).List();
  ASSERT_TRUE(entries);
  std::set<std::wstring> listed;
  for (const ListedEntry& entry : *entries) listed.insert(entry.name);
  EXPECT_EQ(listed, written);
  EXPECT_EQ(entries->size(), size_t{kCount});
}

TEST_F(HeldFolderTest, OpensOnlyAFolderUnderItsOwnName) {
  WriteTree(L"tree", {{L"file", "x"}, {L"sub\\x", ""}});
  LinkFolder(L"link", L"tree\\sub");
  const struct {
    const wchar_t* name;
    DWORD error;
  } kCases[] = {
      {L"tree\\file", ERROR_DIRECTORY},
      {L"link", kEntryChangedHands},
      {L"missing", ERROR_FILE_NOT_FOUND},
  };
  for (const auto& row : kCases) {
    EXPECT_FALSE(HeldFolder::Open(SystemName(Text(row.name))));
    EXPECT_EQ(::GetLastError(), row.error) << testing::PrintToString(row.name);
  }
  EXPECT_TRUE(HeldFolder::Open(SystemName(Text(L"tree\\sub"))));
}

TEST_F(HeldFolderTest, OpensFoldersOfMappedDrivesSharesAndTheirRoots) {
  const qxtest::MappedRoots roots(Text(L"drive"), Text(L"server"));
  ASSERT_TRUE(roots.InPlace());
  for (const std::wstring& name :
       {roots.drive() + L"\\sub", roots.drive() + L"\\", roots.share() + L"\\sub\\..",
        roots.share(), L"\\\\?\\" + roots.drive() + L"\\sub"}) {
    const std::optional<HeldFolder> folder = HeldFolder::Open(SystemName(name));
    EXPECT_TRUE(folder) << testing::PrintToString(name) << " gave " << ::GetLastError();
  }
  EXPECT_FALSE(HeldFolder::Open(SystemName(roots.drive() + L"\\l\\root")));
  EXPECT_EQ(::GetLastError(), kEntryChangedHands);
}

// A drive's root is a plain host folder under Wine, which another path reaches as an ordinary
// subfolder: only the handle tells that it is the root. The folder that a server shares is a root
// only under the share's name, as it is on Windows.
TEST_F(HeldFolderTest, KnowsARootByItsHandleUnderEveryNameThatLeadsThere) {
  const qxtest::MappedRoots roots(Text(L"drive"), Text(L"server"));
  ASSERT_TRUE(roots.InPlace());
  LinkFolder(L"to root", L"drive");
  LinkFolder(L"to share", L"server\\share");
  const struct {
    std::wstring name;
    bool is_root;
  } kCases[] = {
      {roots.drive() + L"\\", true},   {Text(L"drive"), true},
      {Text(L"to root"), true},        {roots.share(), true},
      {Text(L"server\\share"), false}, {Text(L"to share"), false},
      {Text(L"drive\\sub"), false},    {roots.share() + L"\\sub", false},
      {Text(L"server"), false},        {Text({}), false},
  };
  for (const auto& row : kCases) {
    const std::wstring name = SystemName(row.name);
    const std::optional<HeldFolder> folder = HeldFolder::OpenFollowing(name);
    ASSERT_TRUE(folder) << testing::PrintToString(row.name);
    EXPECT_EQ(IsRootFolder(folder->handle(), name), row.is_root)
        << testing::PrintToString(row.name);
  }
}

// Under Wine a host's link to a file lists and opens as the file that it leads to.
TEST_F(HeldFolderTest, OpensANamedEntryAsItselfAndNoHostLinkAsWhatItLeadsTo) {
  WriteTree(L"tree", {{L"file", "f"}, {L"sub\\", ""}});
  Write(L"outside", "o");
  ASSERT_EQ(qxtest::RunOnHost({"ln", "-s", "--", qxtest::HostPath(Text(L"outside")),
                               qxtest::HostPath(Text(L"tree\\link"))}),
            0);
  const struct {
    const wchar_t* name;
    DWORD error;  // ERROR_SUCCESS where it opens.
  } kCases[] = {{L"tree\\file", ERROR_SUCCESS},
                {L"tree\\FILE", ERROR_SUCCESS},
                {L"tree\\sub", ERROR_SUCCESS},
                {L"tree\\link", kEntryChangedHands},
                {L"tree\\none", ERROR_FILE_NOT_FOUND}};
  for (const auto& row : kCases) {
    const std::optional<NamedEntry> named = NamedEntry::Open(SystemName(Text(row.name)), DELETE);
    EXPECT_EQ(named ? DWORD{ERROR_SUCCESS} : ::GetLastError(), row.error)
        << testing::PrintToString(row.name);
  }
  EXPECT_EQ(NamedEntry::Open(SystemName(Text(L"tree\\FILE")), DELETE)->listed.name, L"file");
  EXPECT_FALSE(NamedEntry::Open(L"\\\\?\\C:\\", DELETE));
  EXPECT_EQ(::GetLastError(), DWORD{ERROR_ACCESS_DENIED});
}

TEST_F(HeldFolderTest, FollowsALinkOnlyWhereAskedTo) {
  Write(L"outside\\z", "z");
  Write(L"tree\\x", "x");
  LinkFolder(L"tree\\link", L"outside");
  const auto names_in = [](const HeldFolder& folder) {
    std::set<std::wstring> names;
    const std::vector<ListedEntry> entries = folder.List().value();
    for (const ListedEntry& entry : entries) names.insert(entry.name);
    return names;
  };
  const HeldFolder tree = OpenHeld(Text(L"tree"));
  const std::vector<ListedEntry> entries = tree.List().value();
  const ListedEntry& link = Find(entries, L"link");

  EXPECT_FALSE(tree.Enter(link));
  EXPECT_FALSE(tree.Reach(Find(entries, L"x"), FILE_READ_DATA) &&
               tree.Reach(link, FILE_READ_DATA) && !link.IsLink());
  const std::optional<HeldFolder> followed = tree.Follow(link);
  ASSERT_TRUE(followed);
  EXPECT_EQ(names_in(*followed), std::set<std::wstring>{L"z"});
  EXPECT_TRUE(tree.ReachFollowing(Find(entries, L"x"), FILE_READ_DATA));

  const std::optional<HeldFolder> opened =
      HeldFolder::OpenFollowing(SystemName(Text(L"tree\\link")));
  ASSERT_TRUE(opened);
  EXPECT_EQ(names_in(*opened), std::set<std::wstring>{L"z"});
  EXPECT_FALSE(HeldFolder::OpenFollowing(SystemName(Text(L"tree\\x"))));
  EXPECT_EQ(::GetLastError(), ERROR_DIRECTORY);
}

TEST_F(HeldFolderTest, ReachesNothingWhoseNameChangedHands) {
  WriteTree(L"tree", {{L"file", "old"}, {L"sub\\x", ""}, {L"gone", ""}});
  Write(L"outside\\secret", "keep");
  const HeldFolder tree = OpenHeld(Text(L"tree"));
  const std::vector<ListedEntry> entries = tree.List().value();

  // Replaced by another file, by a link to a folder outside, and removed.
  Write(L"new", "new");
  ASSERT_TRUE(
      ::MoveFileExW(Text(L"new").c_str(), Text(L"tree\\file").c_str(), MOVEFILE_REPLACE_EXISTING));
  ASSERT_EQ(qxtest::RunOnHost(
                {"mv", qxtest::HostPath(Text(L"tree\\sub")), qxtest::HostPath(Text(L"moved"))}),
            0);
  LinkFolder(L"tree\\sub", L"outside");
  ASSERT_TRUE(::DeleteFileW(Text(L"tree\\gone").c_str()));

  EXPECT_FALSE(tree.Reach(Find(entries, L"file"), DELETE));
  EXPECT_EQ(::GetLastError(), kEntryChangedHands);
  EXPECT_FALSE(tree.Enter(Find(entries, L"sub")));
  EXPECT_EQ(::GetLastError(), kEntryChangedHands);
  EXPECT_FALSE(tree.Follow(Find(entries, L"sub")));
  EXPECT_FALSE(tree.Reach(Find(entries, L"gone"), DELETE));
  EXPECT_EQ(::GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(Read(L"outside\\secret"), "keep");
}

TEST_F(HeldFolderTest, ActsOnTheFolderItHoldsWhereverItWent) {
  WriteTree(L"tree", {{L"sub\\a", "1"}, {L"sub\\b\\c", "2"}});
  const HeldFolder tree = OpenHeld(Text(L"tree"));
  const std::vector<ListedEntry> entries = tree.List().value();
  const std::optional<HeldFolder> sub = tree.Enter(Find(entries, L"sub"), DELETE);
  ASSERT_TRUE(sub);

  ASSERT_EQ(qxtest::RunOnHost(
                {"mv", qxtest::HostPath(Text(L"tree\\sub")), qxtest::HostPath(Text(L"moved"))}),
            0);
  LinkFolder(L"tree\\sub", L"outside");
  Write(L"outside\\a", "keep");

  const std::vector<ListedEntry> inside = sub->List().value();
  ASSERT_EQ(inside.size(), 2u);
  // Wine places what it opens here by the path that the folder was opened under, which leads
  // outside now, and would remove by that: the file is refused. Windows reaches the moved file and
  // removes it. Nothing outside goes on either.
  if (std::optional<HeldEntry> a = sub->Reach(Find(inside, L"a"), DELETE)) {
    EXPECT_TRUE(a->Remove(/*with_read_only=*/false));
  } else {
    EXPECT_EQ(::GetLastError(), kEntryChangedHands);
  }
  EXPECT_EQ(Read(L"moved\\b\\c"), "2");
  EXPECT_EQ(Read(L"outside\\a"), "keep");
}

TEST_F(HeldFolderTest, RemovesAReadOnlyNameAndLeavesTheMarkOnItsOtherLinks) {
  Write(L"tree\\file", "x");
  ASSERT_TRUE(::CreateHardLinkW(Text(L"other").c_str(), Text(L"tree\\file").c_str(), nullptr));
  ASSERT_TRUE(::SetFileAttributesW(Text(L"tree\\file").c_str(), FILE_ATTRIBUTE_READONLY));
  const HeldFolder tree = OpenHeld(Text(L"tree"));
  const std::vector<ListedEntry> entries = tree.List().value();

  std::optional<HeldEntry> without = tree.Reach(entries.front(), DELETE);
  ASSERT_TRUE(without);
  EXPECT_FALSE(without->Remove(/*with_read_only=*/false));
  EXPECT_TRUE(Exists(L"tree\\file"));

  std::optional<HeldEntry> with = tree.Reach(entries.front(), DELETE | FILE_WRITE_ATTRIBUTES);
  ASSERT_TRUE(with);
  EXPECT_TRUE(with->Remove(/*with_read_only=*/true));
  EXPECT_FALSE(Exists(L"tree\\file"));
  EXPECT_EQ(Read(L"other"), "x");
  EXPECT_TRUE(::GetFileAttributesW(Text(L"other").c_str()) & FILE_ATTRIBUTE_READONLY);
}

TEST_F(HeldFolderTest, MakesNothingThroughALink) {
  Write(L"tree\\plain", "old");
  Write(L"outside\\file", "keep");
  LinkFolder(L"tree\\link", L"outside");
  ASSERT_EQ(qxtest::RunOnHost({"ln", "-s", qxtest::HostPath(Text(L"outside\\file")),
                               qxtest::HostPath(Text(L"tree\\file_link"))}),
            0);
  const HeldFolder tree = OpenHeld(Text(L"tree"));

  EXPECT_FALSE(tree.MakeFolder(L"link"));
  EXPECT_EQ(::GetLastError(), kEntryChangedHands);
  EXPECT_FALSE(tree.MakeFolder(L"plain"));
  EXPECT_FALSE(tree.MakeFile(L"file_link", GENERIC_WRITE, /*replace=*/true));
  for (const wchar_t* name : {L"", L".", L"..", L"a\\b", L"a/b", L"C:x"}) {
    EXPECT_FALSE(tree.MakeFile(name, GENERIC_WRITE, /*replace=*/true));
    EXPECT_EQ(::GetLastError(), ERROR_INVALID_NAME) << testing::PrintToString(name);
  }
  EXPECT_EQ(Read(L"outside\\file"), "keep");

  EXPECT_FALSE(tree.MakeFile(L"plain", GENERIC_WRITE, /*replace=*/false));
  EXPECT_EQ(::GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_TRUE(tree.MakeFile(L"plain", GENERIC_WRITE, /*replace=*/true));
  EXPECT_EQ(Read(L"tree\\plain"), "");

  const std::optional<HeldFolder> made = tree.MakeFolder(L"新");
  ASSERT_TRUE(made);
  EXPECT_TRUE(made->MakeFile(L"x", GENERIC_WRITE, /*replace=*/false));
  EXPECT_TRUE(tree.MakeFolder(L"新"));
  EXPECT_TRUE(Exists(L"tree\\新\\x"));
}

TEST_F(HeldFolderTest, RemovesWhatItListedInOneStepOrByItsHandle) {
  WriteTree(L"tree", {{L"plain", "x"}, {L"read-only", "x"}, {L"empty\\", ""}, {L"full\\x", ""}});
  ASSERT_TRUE(::SetFileAttributesW(Text(L"tree\\read-only").c_str(), FILE_ATTRIBUTE_READONLY));
  const HeldFolder tree = OpenHeld(Text(L"tree"));
  const std::vector<ListedEntry> entries = tree.List().value();

  EXPECT_TRUE(tree.RemoveListed(Find(entries, L"plain"), /*with_read_only=*/false));
  EXPECT_FALSE(tree.RemoveListed(Find(entries, L"read-only"), /*with_read_only=*/false));
  EXPECT_TRUE(tree.RemoveListed(Find(entries, L"read-only"), /*with_read_only=*/true));
  EXPECT_TRUE(tree.RemoveListed(Find(entries, L"empty"), /*with_read_only=*/false));
  EXPECT_FALSE(tree.RemoveListed(Find(entries, L"full"), /*with_read_only=*/false));
  EXPECT_EQ(::GetLastError(), ERROR_DIR_NOT_EMPTY);
  EXPECT_EQ(ReadTree(L"tree"), (Tree{{L"full\\", ""}, {L"full\\x", ""}}));
}

TEST_F(HeldFolderTest, MakesNoFolderThatASwapLedOutside) {
  Write(L"tree\\sub\\keep");
  LinkFolder(L"link", L"outside");
  std::filesystem::create_directories(Text(L"outside"));
  const HeldFolder tree = OpenHeld(Text(L"tree"));
  {
    qxtest::SwapRacer racer(Text(L"tree\\sub"), Text(L"link"));
    for (int run = 0; run < 300; ++run) {
      if (const std::optional<HeldFolder> sub = tree.MakeFolder(L"sub")) {
        sub->MakeFile(L"x" + std::to_wstring(run), GENERIC_WRITE, /*replace=*/true);
      }
    }
    EXPECT_GT(racer.Stop(), 0);
  }
  EXPECT_EQ(ReadTree(L"outside"), Tree{});
  EXPECT_TRUE(tree.MakeFolder(L"sub"));
  EXPECT_EQ(tree.List().value().size(), 1u);
}

TEST_F(HeldFolderTest, WalksATreeDeeperThanTheThreadsStackWouldHold) {
  constexpr int kDepth = 400;
  std::wstring deep = L"tree";
  for (int level = 0; level < kDepth; ++level) deep += L"\\d";
  ASSERT_TRUE(MakeFolderChain(SystemName(Text(deep))));
  const std::set<std::wstring> names = WalkedNames(OpenHeld(Text(L"tree")));
  EXPECT_EQ(names.size(), size_t{kDepth});
}

TEST_F(HeldFolderTest, AWalkEntersNoFolderSwappedForALink) {
  WriteTree(L"tree", {{L"a.txt", ""}, {L"sub\\b.txt", ""}, {L"sub\\c\\d.txt", ""}});
  WriteTree(L"outside", {{L"secret.txt", ""}, {L"deeper\\more.txt", ""}});
  LinkFolder(L"link", L"outside");
  const std::set<std::wstring> whole = {L"a.txt", L"sub\\", L"sub\\b.txt", L"sub\\c\\",
                                        L"sub\\c\\d.txt"};
  const HeldFolder tree = OpenHeld(Text(L"tree"));
  ASSERT_EQ(WalkedNames(tree), whole);

  qxtest::SwapRacer racer(Text(L"tree\\sub"), Text(L"link"));
  for (int run = 0; run < 200; ++run) {
    for (const std::wstring& name : WalkedNames(tree)) {
      ASSERT_TRUE(whole.contains(name)) << testing::PrintToString(name) << " in run " << run;
    }
  }
  EXPECT_GT(racer.Stop(), 0);
  EXPECT_EQ(WalkedNames(tree), whole);
}

}  // namespace
}  // namespace qx::detail
