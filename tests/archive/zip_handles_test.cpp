/*
 * Covers the handles behind the archive functions: which calls accept which kind, where each side
 * keeps its last result, and how that result becomes a message. The reading and writing sides have
 * separate functions with separate results, so a handle of one kind must be refused by the other
 * side without being harmed. The ZipAdapter tests then follow one object through creating,
 * closing, reopening, copying and assignment, where the order of calls decides whether it holds no
 * handle, a writing one or a reading one.
 */
#include <gtest/gtest.h>

#include <utility>

#include "archives.h"
#include "qxutil/archive/zip_adapter.h"
#include "support/temp_folder.h"

namespace qxtest {
namespace {

using namespace qx;

TEST(ZipHandles, EveryOperationRefusesNullAndTheOtherKind) {
  const std::string archive = Zip({{L"a", "data"}});
  const ReadingZip reader = Open(archive);
  const WritingZip writer(CreateZip(nullptr, 1000, nullptr));
  ZIPENTRY entry;
  char byte = 0;
  // The handle has to be checked before the other arguments, some of which are null. The calls run
  // from left to right with the closing one last, and that must refuse too, since the writer is
  // used again below.
  const auto expect_of_reading = [&](HZIP zip, ZipResult expected) {
    EXPECT_FALSE(IsZipHandleU(zip));
    for (const ZipResult result :
         {GetZipItem(zip, 0, &entry), FindZipItem(zip, L"a", false, nullptr, nullptr),
          UnzipItem(zip, 0, L"a"), UnzipItem(zip, 0, &byte, 1), UnzipItemHandle(zip, 0, nullptr),
          SetUnzipBaseDir(zip, L"a"), CloseZipU(zip)}) {
      EXPECT_EQ(result, expected);
    }
  };
  const auto expect_of_writing = [&](HZIP zip, ZipResult expected) {
    EXPECT_FALSE(IsZipHandleZ(zip));
    void* block = &byte;
    unsigned long length = 1;
    for (const ZipResult result :
         {ZipAdd(zip, L"a", L"a"), ZipAdd(zip, L"a", &byte, 1), ZipAddHandle(zip, L"a", nullptr),
          ZipAddHandle(zip, L"a", nullptr, 1), ZipAddFolder(zip, L"a"),
          ZipGetMemory(zip, &block, &length), CloseZipZ(zip)}) {
      EXPECT_EQ(result, expected);
    }
    // A refused call still resets its outputs, which held a valid pointer and a length of 1
    // before.
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(length, 0u);
  };
  expect_of_reading(nullptr, 0x10000);
  expect_of_reading(writer.Get(), 0x80000);
  expect_of_writing(nullptr, 0x10000);
  expect_of_writing(reader.Get(), 0x80000);
  // After all the refusals, including those by the wrong closing function, both handles still work
  // as their own kind.
  EXPECT_TRUE(IsZipHandleU(reader.Get()));
  EXPECT_TRUE(IsZipHandleZ(writer.Get()));
}

TEST(ZipHandles, EachSideKeepsItsOwnLastResult) {
  const TempFolder folder;
  // Both sides fail before either message is read, so a result shared between them would show up
  // as the wrong text.
  EXPECT_FALSE(CreateZip(nullptr, 0, nullptr));
  EXPECT_FALSE(OpenZip((folder / "missing.zip").c_str(), nullptr));
  EXPECT_EQ(LastWritingMessage(), "Caller: not enough space allocated for memory zipfile");
  EXPECT_EQ(LastReadingMessage(), L"Couldn't create/open file");

  EXPECT_FALSE(CreateZip((folder / "missing" / "a.zip").c_str(), nullptr));
  // A reader has to seek to find the directory at the end, which a pipe does not allow. The
  // temporary pipe lives until the call returns.
  EXPECT_FALSE(OpenZipHandle(Pipe("PK").reading.Get(), nullptr));
  EXPECT_EQ(LastWritingMessage(), "Couldn't create/open file");
  EXPECT_EQ(LastReadingMessage(), L"Zip-bug: trying to seek the unseekable");

  // A success also replaces the last result, here that of the failed CreateZip.
  Zip({});
  EXPECT_EQ(LastWritingMessage(), "Success");
}

TEST(ZipHandles, MessagesAreCutToFitButReportTheirFullLength) {
  wchar_t wide[40] = L"untouched";
  // Without a buffer, or with a length of 0, only the length is reported: 29 characters, not
  // counting the terminator. Room for 5 gives "File" and its terminator.
  EXPECT_EQ(FormatZipMessageU(kZipEntryNotFound, nullptr, 5), 29u);
  EXPECT_EQ(FormatZipMessageU(kZipEntryNotFound, wide, 0), 29u);
  EXPECT_STREQ(wide, L"untouched");
  EXPECT_EQ(FormatZipMessageU(kZipEntryNotFound, wide, 5), 29u);
  EXPECT_STREQ(wide, L"File");

  char narrow[40];
  FormatZipMessageU(kZipWrongPassword, wide, std::size(wide));
  // The writing side has no text for a code that only reading can produce.
  FormatZipMessageZ(kZipWrongPassword, narrow, std::size(narrow));
  EXPECT_STREQ(wide, L"Correct password required");
  EXPECT_STREQ(narrow, "unknown zip result code");
}

TEST(ZipAdapter, CreatesClosesAndOpensAgain) {
  const TempFolder folder;
  // The temporary path is gone after this statement, so Create and Open below can work only if the
  // adapter keeps its own copy.
  fw::ZipAdapter adapter((folder / "a.zip").c_str(), "secret");
  char data[] = "data";
  ZIPENTRY entry;
  EXPECT_FALSE(fw::ZipAdapter(nullptr, nullptr).Create());
  // There is no file to open yet, and without a handle the calls below report a bad argument.
  EXPECT_FALSE(adapter.Open());
  EXPECT_EQ(adapter.Close(), kZipBadArgument);
  EXPECT_EQ(adapter.ZipAddFolder(L"sub"), kZipBadArgument);

  ASSERT_TRUE(adapter.Create());
  EXPECT_EQ(adapter.ZipAddFolder(L"sub"), kZipOk);
  // Create refuses while an archive is held. Open returns true but leaves the writing handle as it
  // is, so a reading call gets the wrong kind.
  EXPECT_FALSE(adapter.Create());
  EXPECT_TRUE(adapter.Open());
  EXPECT_EQ(adapter.GetZipItem(0, &entry), kZipWrongHandleKind);
  // The size counts the terminator, which lets the extracted bytes be compared as a string.
  EXPECT_EQ(adapter.ZipAdd(L"sub\\a", data, sizeof data), kZipOk);
  EXPECT_EQ(adapter.Close(), kZipOk);
  EXPECT_FALSE(adapter.IsOpened());

  ASSERT_TRUE(adapter.Open());
  int index = 0;
  char extracted[sizeof data] = {};
  // The entry was added as "sub\a": the search accepts either separator and, when asked, either
  // case.
  EXPECT_EQ(adapter.FindZipItem(L"SUB/A", true, &index, &entry), kZipOk);
  EXPECT_EQ(adapter.UnzipItem(index, extracted, sizeof extracted), kZipOk);
  EXPECT_STREQ(extracted, data);
  // Listing needs no password, so opening succeeds and only the extraction fails.
  const ReadingZip without_password(OpenZip((folder / "a.zip").c_str(), nullptr));
  EXPECT_NE(UnzipItem(without_password.Get(), index, extracted, sizeof extracted), kZipOk);
}

TEST(ZipAdapter, ACopyStartsClosedAndAssignmentFinishesTheArchiveItHeld) {
  const TempFolder folder;
  fw::ZipAdapter original((folder / "a.zip").c_str(), nullptr);
  ASSERT_TRUE(original.Create());
  // Goes through the copy assignment with itself as the source, which must not close the archive
  // that is being written.
  original = std::as_const(original);
  EXPECT_EQ(original.ZipAddFolder(L"sub"), kZipOk);

  // A copy takes over the path and password but not the handle, so two adapters never close the
  // same one.
  fw::ZipAdapter copy = original;
  EXPECT_FALSE(copy.IsOpened());
  // The assignment closes a.zip, which writes its directory; only then can the copy open it. The
  // original now names b.zip, which does not exist.
  original = fw::ZipAdapter((folder / "b.zip").c_str(), nullptr);
  EXPECT_FALSE(original.Open());

  ASSERT_TRUE(copy.Open());
  EXPECT_EQ(copy.FindZipItem(L"sub/", false, nullptr, nullptr), kZipOk);
}

}  // namespace
}  // namespace qxtest
