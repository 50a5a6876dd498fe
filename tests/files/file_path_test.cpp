#include "qxutil/files/file_path.h"

#include <gtest/gtest.h>

#include <vector>

#include "file_fixture.h"

namespace qx {
namespace {

using Names = std::vector<std::wstring>;

TEST(FilePath, ComesApartAtSeparatorsDrivesAndRoots) {
  const struct {
    std::wstring path, stripped, folder, name;
    bool absolute;
    Names components;
  } kCases[] = {
      {L"", L"", L".", L"", false, {}},
      {L"a", L"a", L".", L"a", false, {L"a"}},
      {L"./a", L"./a", L".", L"a", false, {L"a"}},
      {L"a/b", L"a/b", L"a", L"b", false, {L"a", L"b"}},
      {L"a//b\\/", L"a//b", L"a", L"b", false, {L"a", L"b"}},
      {L"../a", L"../a", L"..", L"a", false, {L"..", L"a"}},
      {L"/", L"/", L"/", L"/", false, {L"/"}},
      {L"//", L"//", L"//", L"//", true, {L"//"}},
      {L"///", L"/", L"/", L"/", true, {L"/"}},
      {L"/a", L"/a", L"/", L"a", false, {L"/", L"a"}},
      {L"///a", L"///a", L"//", L"a", true, {L"//", L"a"}},
      {L"////a", L"////a", L"/", L"a", true, {L"/", L"a"}},
      {L"//host", L"//host", L"//", L"host", true, {L"//", L"host"}},
      {L"//host/share/", L"//host/share", L"//host", L"share", true, {L"//", L"host", L"share"}},
      {L"C:", L"C:", L"C:", L"", false, {L"C:"}},
      {L"C:a", L"C:a", L"C:", L"a", false, {L"C:", L"a"}},
      {L"C:\\", L"C:\\", L"C:\\", L"\\", true, {L"C:", L"\\"}},
      {L"C://", L"C://", L"C://", L"//", true, {L"C:", L"//"}},
      {L"C:///", L"C:/", L"C:/", L"/", true, {L"C:", L"/"}},
      {L"c:\\甲\\乙\\", L"c:\\甲\\乙", L"c:\\甲", L"乙", true, {L"c:", L"\\", L"甲", L"乙"}},
      {L"1:/a", L"1:/a", L"1:", L"a", false, {L"1:", L"a"}},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(testing::PrintToString(row.path));
    const FilePath path(row.path);
    EXPECT_EQ(path.StripTrailingSeparators().value(), row.stripped);
    EXPECT_EQ(path.DirName().value(), row.folder);
    EXPECT_EQ(path.BaseName().value(), row.name);
    EXPECT_EQ(path.IsAbsolute(), row.absolute);
    Names components = {L"stale"};
    path.GetComponents(&components);
    EXPECT_EQ(components, row.components);
  }
}

TEST(FilePath, AppendTidiesTheJointAndJoinDoesNot) {
  const struct {
    std::wstring first, second, appended, joined;
  } kCases[] = {
      {L"", L"x", L"x", L"x"},
      {L".", L"x", L"x", L".\\x"},
      {L"a", L"", L"a", L"a\\"},
      {L"a//", L"x", L"a\\x", L"a//x"},
      {L"C:", L"x", L"C:x", L"C:\\x"},
      {L"C:/", L"x", L"C:/x", L"C:/x"},
      {L"a", L"D:/../x", L"a\\D:/../x", L"a\\D:/../x"},
  };
  for (const auto& row : kCases) {
    EXPECT_EQ(FilePath(row.first).Append(row.second).value(), row.appended);
    EXPECT_EQ(FilePath::Join(row.first, row.second), row.joined);
  }
}

TEST(FilePath, KnowsSingleAndDoubleExtensions) {
  const struct {
    std::wstring path, extension, removed, inserted;
  } kCases[] = {
      {L"a.b/c", L"", L"a.b/c", L"a.b/c_"},
      {L"a.b.txt", L".txt", L"a.b", L"a.b_.txt"},
      {L"a.", L".", L"a", L"a_."},
      {L".profile", L".profile", L"", L"_.profile"},
      {L"a.TAR.GZ", L".TAR.GZ", L"a", L"a_.TAR.GZ"},
      {L"a.tar.gz\\", L".tar.gz", L"a", L"a_.tar.gz"},
      {L"a.1234.bz2", L".1234.bz2", L"a", L"a_.1234.bz2"},
      {L"a.12345.z", L".z", L"a.12345", L"a.12345_.z"},
      {L"a..gz", L".gz", L"a.", L"a._.gz"},
      {L"a.b/c.gz", L".gz", L"a.b/c", L"a.b/c_.gz"},
      {L"a.User.js", L".User.js", L"a", L"a_.User.js"},
      {L"a.min.js", L".js", L"a.min", L"a.min_.js"},
      {L"a/..", L"", L"a/..", L""},
      {L"", L"", L"", L""},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(testing::PrintToString(row.path));
    const FilePath path(row.path);
    EXPECT_EQ(path.Extension(), row.extension);
    EXPECT_EQ(path.RemoveExtension().value(), row.removed);
    EXPECT_EQ(path.InsertBeforeExtensionASCII("_").value(), row.inserted);
  }
  EXPECT_TRUE(FilePath(L"a.txt").MatchesExtension(L".TXT"));
  EXPECT_FALSE(FilePath(L"a.txt").MatchesExtension(L"txt"));
}

TEST(FilePath, AddsAndReplacesExtensionsWithOrWithoutTheDot) {
  const struct {
    std::wstring path, extension, added, replaced;
  } kCases[] = {
      {L"a.txt", L"log", L"a.txt.log", L"a.log"},
      {L"a.tar.gz", L".zip", L"a.tar.gz.zip", L"a.zip"},
      {L"a.", L"log", L"a.log", L"a.log"},
      {L"a.txt", L".", L"a.txt", L"a"},
      {L"a.txt", L"", L"a.txt", L"a"},
      {L"a/.", L"log", L"", L""},
      {L"C:", L"log", L"", L""},
  };
  for (const auto& row : kCases) {
    EXPECT_EQ(FilePath(row.path).AddExtension(row.extension).value(), row.added);
    EXPECT_EQ(FilePath(row.path).ReplaceExtension(row.extension).value(), row.replaced);
  }
}

TEST(FilePath, IgnoresCaseOnlyWhereItPromisesTo) {
  EXPECT_EQ(FilePath(L"c:\\a"), FilePath(L"C:\\a"));
  EXPECT_NE(FilePath(L"C:\\a"), FilePath(L"C:\\A"));
  EXPECT_LT(FilePath(L"C:\\a"), FilePath(L"c:\\a"));
  EXPECT_EQ(FilePath::CompareIgnoreCase(L"abc", L"ABD"), -1);
  EXPECT_EQ(FilePath::CompareIgnoreCase(L"ab", L"A"), 1);
  EXPECT_EQ(FilePath::CompareIgnoreCase(L"é文я", L"É文Я"), 0);
  // Upper case decides: '_' lies between 'A' and 'a'.
  EXPECT_TRUE(FilePath::CompareLessIgnoreCase(L"a", L"_"));
}

TEST(FilePath, RelatesParentsAndChildrenByComponent) {
  const FilePath parent(L"C:\\a");
  for (const wchar_t* other : {L"C:\\a", L"C:\\a\\", L"C:\\ab\\c", L"C:\\A\\b", L"D:\\a\\b"}) {
    EXPECT_FALSE(parent.IsParent(FilePath(other))) << other;
  }
  EXPECT_FALSE(FilePath().IsParent(parent));

  FilePath result(L"E:\\to");
  EXPECT_TRUE(parent.AppendRelativePath(FilePath(L"c:\\a/b//c"), &result));
  EXPECT_EQ(result.value(), L"E:\\to\\b\\c");

  EXPECT_TRUE(FilePath(L"a/../b").ReferencesParent());
  EXPECT_FALSE(FilePath(L"a/..b").ReferencesParent());
}

TEST(FilePath, ConvertsItsText) {
  EXPECT_EQ(FilePath::FromUTF8Unsafe("文/a").NormalizePathSeparators().value(), L"文\\a");
  EXPECT_EQ(FilePath(L"文").AsUTF8Unsafe(), "文");
  EXPECT_EQ(FilePath(L"文a").MaybeAsASCII(), "");
  EXPECT_EQ(FilePath(L"a").AppendASCII("b").MaybeAsASCII(), "a\\b");
  EXPECT_STREQ(FilePath::Separators(), L"\\/");
}

}  // namespace
}  // namespace qx
