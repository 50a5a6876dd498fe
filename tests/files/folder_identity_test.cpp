#include "files/folder_identity.h"

#include <optional>

#include "file_fixture.h"
#include "support/mapped_roots.h"

namespace qx::detail {
namespace {

using WalkPathTest = FilesTest;

TEST_F(WalkPathTest, NeverEntersAFolderThatItIsAlreadyIn) {
  Write(L"tree\\a\\file");
  Write(L"outside\\file");
  LinkFolder(L"tree\\a\\up", L"tree");
  LinkFolder(L"tree\\a\\out", L"outside");
  const qxtest::MappedRoots roots(Text(L"tree\\a\\drive"), Text(L"server"));
  ASSERT_TRUE(roots.InPlace());

  const std::optional<WalkPath> tree = WalkPath().Enter(Text(L"tree"));
  ASSERT_TRUE(tree);
  const std::optional<WalkPath> a = tree->Enter(Text(L"tree\\a"));
  ASSERT_TRUE(a);
  const std::optional<WalkPath> drive = a->Enter(Text(L"tree\\a\\drive"));
  ASSERT_TRUE(drive);

  const struct {
    const WalkPath& from;
    std::wstring folder;
    bool entered;
  } kCases[] = {
      {*a, Text(L"tree\\a\\up"), false},
      {*a, Text(L"tree\\a\\up\\a"), false},
      {*a, Text(L"TREE\\A\\.\\..\\a\\"), false},
      {*a, Text(L"tree\\a\\out"), true},
      {*drive, roots.drive() + L"\\", false},
      {*drive, roots.drive() + L"\\sub\\..", false},
      {*drive, roots.drive() + L"\\sub", true},
      {*tree, Text(L"tree\\a\\up\\a"), true},
      {*tree, Text(L"tree\\a\\up"), false},
      {WalkPath(), Text(L"tree\\a\\up"), true},
      {*a, Text(L"missing"), true},
  };
  for (const auto& row : kCases) {
    ASSERT_TRUE(roots.InPlace());
    EXPECT_EQ(row.from.Enter(row.folder).has_value(), row.entered)
        << testing::PrintToString(row.folder);
  }

  const std::optional<WalkPath> missing = a->Enter(Text(L"missing"));
  EXPECT_TRUE(missing && missing->Enter(Text(L"missing")));
  EXPECT_FALSE(a->Contains(*IdentityOf(Text(L"outside"))));
  EXPECT_TRUE(a->Contains(*IdentityOf(Text(L"tree\\a\\up"))));
}

}  // namespace
}  // namespace qx::detail
