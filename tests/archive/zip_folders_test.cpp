/*
 * Packs folder trees into archives and unpacks them on a real disk, then compares what lies on
 * both sides. The fixture's Compress goes from tree_ to an archive in folder_, and its Extract
 * stores given bytes as a.zip there and unpacks them into tree_. Extraction goes on after an entry
 * that fails, so a returned code tells only part of the story and the tests also list the files
 * left behind. The tests with links and with hostile names check that nothing lands beside the
 * target.
 */
#include "qxutil/archive/zip_folders.h"

#include <gtest/gtest.h>

#include "archives.h"
#include "support/host.h"
#include "support/temp_folder.h"

namespace qxtest {
namespace {

using namespace qx;

class ZipFolders : public testing::Test {
 protected:
  // The archive goes into folder_, outside tree_, so it never becomes part of what is being
  // packed.
  ZipResult Compress(const std::wstring& name = L"a.zip") const {
    return fw::CompressDirToZip(tree_, name, folder_.path(), nullptr);
  }

  // The parameters are in the opposite order to those of ln, which takes the target first.
  void Link(const std::filesystem::path& link, const std::filesystem::path& target) const {
    ASSERT_EQ(RunOnHost({"ln", "-s", HostPath(target), HostPath(link)}), 0);
  }

  ZipResult Extract(const std::string& archive) const {
    WriteBytes(folder_ / "a.zip", archive);
    return fw::ExtractZipToDir(folder_ / "a.zip", tree_, nullptr);
  }

  const TempFolder folder_;
  // One level deeper than needed for the files alone, so that an entry which climbs out of the
  // tree shows up in a listing of "outer". The fixture does not create the folder; some tests
  // depend on its absence.
  const std::filesystem::path tree_ = folder_ / "outer" / "tree";
};

TEST_F(ZipFolders, ATreeComesBackAsItWas) {
  WriteBytes(tree_ / "a..b.txt", Prose(30'000));
  WriteBytes(tree_ / "sub" / "empty", "");
  WriteBytes(tree_ / L"乗" / L"中文.txt", "hello");
  std::filesystem::create_directory(tree_ / "sub" / "hollow");
  // Neither "new" nor "place" exists yet: the folder for the archive is created along the way.
  ASSERT_EQ(fw::CompressDirToZip(tree_, L"a.zip", folder_ / "new/place", "secret"), kZipOk);

  const std::filesystem::path archive = folder_ / "new" / "place" / "a.zip";
  EXPECT_EQ(Unzip(ReadingZip(OpenZip(archive.c_str(), "secret")).Get()), ReadTree(tree_));
  // The target is also created, and its trailing slash must make no difference.
  EXPECT_EQ(fw::ExtractZipToDir(archive, folder_ / "new/copy/", "secret"), kZipOk);
  EXPECT_EQ(ReadTree(folder_ / "new" / "copy"), ReadTree(tree_));
}

// "up" and "self" lead to folders that the walk is already inside, so they are stored as empty
// folders; entering them would never end. "out" leads elsewhere and is packed with its file.
TEST_F(ZipFolders, CompressingEntersLinksButNoFolderThatItIsAlreadyIn) {
  WriteBytes(tree_ / "a" / "y", "why");
  WriteBytes(folder_ / "outside" / "z", "zed");
  Link(tree_ / "a" / "up", tree_);
  Link(tree_ / "a" / "self", tree_ / "a");
  Link(tree_ / "a" / "out", folder_ / "outside");
  ASSERT_EQ(Compress(), kZipOk);
  EXPECT_EQ(Unzip(Open(ReadBytes(folder_ / "a.zip")).Get()), (Contents{{L"a/", ""},
                                                                       {L"a/out/", ""},
                                                                       {L"a/out/z", "zed"},
                                                                       {L"a/self/", ""},
                                                                       {L"a/up/", ""},
                                                                       {L"a/y", "why"}}));
}

TEST_F(ZipFolders, AnEmptyTargetIsTheCurrentFolder) {
  WriteBytes(tree_ / "a", "data");
  const std::filesystem::path previous = std::filesystem::current_path();
  // The current folder belongs to the whole process. The checks up to its restoration are EXPECTs,
  // because an ASSERT would return early and leave later tests in a folder that is about to be
  // removed.
  std::filesystem::current_path(folder_.path());
  EXPECT_EQ(fw::CompressDirToZip(L"outer/tree", L"a.zip", L"", nullptr), kZipOk);
  EXPECT_EQ(fw::ExtractZipToDir(L"a.zip", L"", nullptr), kZipOk);
  std::filesystem::current_path(previous);
  EXPECT_EQ(ReadBytes(folder_ / "a"), "data");
}

TEST_F(ZipFolders, CompressingTellsEmptyFromMissingOrUnreadable) {
  // The tree has not been created yet, which is an error, while the empty tree below gives a valid
  // archive without entries.
  EXPECT_EQ(Compress(), kZipCannotOpen);
  std::filesystem::create_directories(tree_);
  // Only the target folder is created on demand, not a folder that is part of the archive's name.
  EXPECT_EQ(Compress(L"missing\\a.zip"), kZipCannotOpen);
  EXPECT_EQ(Compress(), kZipOk);
  EXPECT_EQ(Extract(ReadBytes(folder_ / "a.zip")), kZipOk);

  for (const char* name : {"a", "b", "c"}) WriteBytes(tree_ / name, "data");
  // While this handle is open, "b" cannot be read. Packing stops there, so "c" is not added, but
  // the archive is still finished and gives back "a".
  const ScopedKernelHandle locked = OpenToChange(tree_ / "b");
  EXPECT_EQ(Compress(), kZipCannotOpen);
  EXPECT_EQ(Unzip(Open(ReadBytes(folder_ / "a.zip")).Get()), (Contents{{L"a", "data"}}));
}

TEST_F(ZipFolders, ExtractingTriesEveryEntryAndReturnsTheFirstFailure) {
  EXPECT_EQ(Extract("no archive"), kZipCannotOpen);
  std::string archive = Zip({{L"a", "damaged"}, {L"nul", "refused"}, {L"z", "data"}});
  // The first byte belongs to the signature of the local header of "a". Its error comes before the
  // one for the device name "nul" and is the one returned, yet "z" is still extracted.
  archive[0] = '?';
  EXPECT_EQ(Extract(archive), kZipBadHeader);
  EXPECT_EQ(ReadTree(tree_), (Contents{{L"z", "data"}}));
}

TEST_F(ZipFolders, ExtractingNeverWritesThroughALinkInTheTarget) {
  const FolderWithLinksOut target(folder_ / "scratch");
  WriteBytes(folder_ / "a.zip", Zip({{L"root/mapped", "1"},
                                     {L"root/a", "2"},
                                     {L"share/mapped", "3"},
                                     {L"out/kept/a", "4"},
                                     {L"out/new/", ""},
                                     {L"file", "5"},
                                     {L"ghost", "7"},
                                     {L"in/z", "6"}}));
  // Without its links in place the target would prove nothing.
  ASSERT_TRUE(target.InPlace());
  // The entries behind links are refused, which sets the result, but "in/z" goes through an
  // ordinary folder and must still arrive.
  EXPECT_EQ(fw::ExtractZipToDir(folder_ / "a.zip", target.folder(), nullptr), kZipCannotOpen);
  EXPECT_TRUE(target.NothingChangedOutside());
  EXPECT_EQ(ReadTree(target.folder() + L"\\in"), (Contents{{L"z", "6"}}));
}

TEST_F(ZipFolders, AFolderEntryNeedsNoAttributes) {
  constexpr size_t kAttributesOffset = 38;
  std::string archive = Zip({{L"sub/", ""}});
  // Clears the four bytes of the external attributes in the central directory, so the slash at the
  // end of the name is all that still marks a folder.
  archive.replace(archive.find(kCentralHeader) + kAttributesOffset, 4, 4, '\0');
  EXPECT_EQ(Extract(archive), kZipOk);
  EXPECT_EQ(ReadTree(tree_), (Contents{{L"sub/", ""}}));
}

TEST_F(ZipFolders, NoNameLeadsOutOfTheTarget) {
  // Windows ignores dots and spaces at the end of a name, takes a colon for a drive or a stream,
  // and finds devices regardless of case or extension. A plain comparison with ".." or "CON" would
  // therefore let several of these through.
  for (const wchar_t* name :
       {L"..", L"sub/..", L".. /evil", L"sub/.../evil", L"sub/. ./", L"file:stream", L"sub/C:/evil",
        L"CON", L"sub/nul.txt", L"Aux .tar.gz", L"com1/evil", L"LPT9.", L"conout$"}) {
    EXPECT_EQ(Extract(Zip({{name, "data"}})), kZipCannotOpen) << name;
  }
  // Not even the "sub" of the refused names is created.
  EXPECT_EQ(ReadTree(folder_ / "outer"), (Contents{{L"tree/", ""}}));

  // Leading roots and steps up are cut off instead of refused, so "x/../../b" lands as "b" inside
  // the tree. "com10" and "console.nul" only resemble device names and are ordinary files.
  EXPECT_EQ(Extract(Zip({{L"../a", "1"},
                         {L"x/../../b", "2"},
                         {L"Z:/c", "3"},
                         {L"./com10", "4"},
                         {L"console.nul", "5"}})),
            kZipOk);
  EXPECT_EQ(ReadTree(folder_ / "outer"), (Contents{{L"tree/", ""},
                                                   {L"tree/a", "1"},
                                                   {L"tree/b", "2"},
                                                   {L"tree/c", "3"},
                                                   {L"tree/com10", "4"},
                                                   {L"tree/console.nul", "5"}}));
}

}  // namespace
}  // namespace qxtest
