/*
 * Tests CReadDBF, which opens a dBASE table, describes its fields, reads values by record and
 * field number and overwrites single values in place. The fixture writes raw table bytes to a
 * temporary file and opens them, so each test controls the header and records exactly; one table
 * comes from a Python library instead. The reader keeps the record it read last and serves
 * repeated reads from it, which several tests depend on. Failure shows as null, 0 or -1, depending
 * on the method.
 */
#include "qxutil/db/dbf_reader.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>

#include "qxutil/base/windows.h"
#include "support/dbf_bytes.h"
#include "support/host.h"
#include "support/import_hook.h"
#include "support/mutation.h"
#include "support/temp_folder.h"

namespace {

using namespace std::string_literals;
using qxtest::DbfHeader;

// A record starts with a deletion mark, a space or '*', so its length is 1 + 3 + 2 = 6.
const std::string kTwoFields =
    DbfHeader(/*records=*/3, /*record_length=*/6, {{"CODE", 'C', 3}, {"QTY", 'N', 2}});
const std::string kThreeRecords = kTwoFields + " abc 1" + "*def 2" + " ghi 3";

class Dbf : public testing::Test {
 protected:
  int Open(std::string_view bytes) {
    // The previous table is closed before the file is rewritten under it.
    reader_.DBFClose();
    qxtest::WriteBytes(file_, bytes);
    return reader_.DBFOpen(file_.string().c_str());
  }

  void ExpectUnreadable(int record, int field) {
    SCOPED_TRACE(testing::Message() << "record " << record << ", field " << field);
    char text[8] = "1234567";
    EXPECT_STREQ(reader_.DBFReadStringAttribute(record, field), nullptr);
    EXPECT_EQ(reader_.DBFReadIntegerAttribute(record, field), 0);
    EXPECT_EQ(reader_.DBFReadFieldAttribute(record, field, text), 0);
    EXPECT_EQ(reader_.DBFWriteFieldAttribute(record, field, text), 0);
    // A place that cannot be read counts as null while a table is open, but not when the reader is
    // closed and has no fields.
    EXPECT_EQ(reader_.DBFIsAttributeNULL(record, field), reader_.DBFGetFieldCount() > 0);
  }

  // Name, type, width and decimals.
  using Info = std::tuple<std::string, DBFFieldType, int, int>;
  Info InfoOf(int field) {
    Info info;
    auto& [name, type, width, decimals] = info;
    // Eleven characters of name and a terminator are the most that may be written here.
    char* const buffer = guarded_.Tail(12);
    type = reader_.DBFGetFieldInfo(field, buffer, &width, &decimals);
    // The buffer is read only for a valid field, because an invalid one may leave it without a
    // terminator.
    if (type != kDBFInvalid) name = buffer;
    return info;
  }

  const qxtest::TempFolder folder_;
  const std::filesystem::path file_ = folder_ / "table.dbf";
  qxtest::GuardedBuffer guarded_;
  CReadDBF reader_;
};

TEST_F(Dbf, ReadsAndPatchesATableThatAnotherToolWrote) {
  const auto python = [&](const std::string& script) {
    return qxtest::RunOnHost(
        {"/usr/bin/python3", "-c", "import datetime, dbf, sys" + script, qxtest::HostPath(file_)});
  };
  ASSERT_EQ(python(R"(
table = dbf.Table(sys.argv[1], 'name C(8); price N(10,2); lots N(12,0); day D; held L',
                  codepage='cp936')
with table:
    table.append(('\u5e73\u5b89', 12.75, 50000000000, datetime.date(2024, 2, 29), True))
    table.append(('gone', -3.9, -7, datetime.date(1999, 12, 31), None))
    dbf.delete(table[1]))"),
            0);
  ASSERT_EQ(reader_.DBFOpen(file_.string().c_str()), 1);

  EXPECT_EQ(reader_.DBFGetRecordCount(), 2);
  ASSERT_EQ(reader_.DBFGetFieldCount(), 5);
  EXPECT_EQ(InfoOf(0), Info("NAME", kDBFText, 8, 0));
  EXPECT_EQ(InfoOf(1), Info("PRICE", kDBFFloat, 10, 2));
  EXPECT_EQ(InfoOf(2), Info("LOTS", kDBFInteger, 12, 0));
  EXPECT_EQ(InfoOf(3), Info("DAY", kDBFInteger, 8, 0));
  EXPECT_EQ(InfoOf(4), Info("HELD", kDBFText, 1, 0));

  EXPECT_EQ(reader_.DBFIsRecordDeleted(1), 1);
  // A deleted record stays readable. Its -3.9 is cut towards zero, not rounded to -4.
  EXPECT_EQ(reader_.DBFReadIntegerAttribute(1, 1), -3);
  EXPECT_EQ(reader_.DBFIsAttributeNULL(1, 4), 1);
  EXPECT_EQ(reader_.DBFIsRecordDeleted(0), 0);
  // The two characters take four bytes in code page 936, and the blanks that fill the field to its
  // width of 8 are kept.
  EXPECT_STREQ(reader_.DBFReadStringAttribute(0, 0), "\xC6\xBD\xB0\xB2    ");
  EXPECT_EQ(reader_.DBFReadDoubleAttribute(0, 1), 12.75);
  // 50000000000 does not fit an int and is held at the largest one instead of wrapping.
  EXPECT_EQ(reader_.DBFReadIntegerAttribute(0, 2), INT_MAX);
  EXPECT_EQ(reader_.DBFReadIntegerAttribute(0, 3), 20240229);
  EXPECT_STREQ(reader_.DBFReadStringAttribute(0, 4), "T");

  std::string expected = qxtest::ReadBytes(file_);
  // Both strings are ten characters, the width of the field, so the patch must leave every other
  // byte of the file as it was.
  expected.replace(expected.find("     12.75"), 10, "1234567.50");
  EXPECT_EQ(reader_.DBFWriteFieldAttribute(0, 1, guarded_.Place("1234567.50").data()), 1);
  EXPECT_EQ(qxtest::ReadBytes(file_), expected);
  EXPECT_EQ(reader_.DBFReadDoubleAttribute(0, 1), 1234567.5);
  EXPECT_STREQ(reader_.DBFReadStringAttribute(1, 0), "gone    ");
  EXPECT_EQ(python("\nwith dbf.Table(sys.argv[1]) as table: assert table[0].price == 1234567.5"),
            0);
}

TEST_F(Dbf, DescribesAndFindsFields) {
  // Text fields use the decimals byte as the high byte of the width: 0x01 and 0x2C make 0x012C, or
  // 300. For the numeric field, 200 and 130 must not turn negative. A descriptor that starts with
  // a carriage return ends the list, which leaves three fields.
  ASSERT_EQ(Open(DbfHeader(0, 400,
                           {{"Wide       ", 'C', 0x2C, 0x01},
                            {"ELEVENCHARS", 'F', 200, 130},
                            {"           ", 'M', 10},
                            {"\rafter end", 'C', 1}})),
            1);
  EXPECT_EQ(reader_.DBFGetFieldCount(), 3);
  EXPECT_EQ(InfoOf(0), Info("Wide", kDBFText, 300, 0));
  EXPECT_EQ(InfoOf(1), Info("ELEVENCHARS", kDBFFloat, 200, 130));
  EXPECT_EQ(InfoOf(2), Info(" ", kDBFText, 10, 0));
  EXPECT_EQ(reader_.DBFGetFieldInfo(1, nullptr, nullptr, nullptr), kDBFFloat);
  for (const int field : {-1, 3}) EXPECT_EQ(InfoOf(field), Info("", kDBFInvalid, 0, 0));

  // Names match without regard to case, and only their first ten characters count. So
  // "elevencharacters" finds ELEVENCHARS although they differ in the eleventh, while nine
  // characters are too few.
  const std::pair<const char*, int> kNames[] = {
      {"wIDE", 0}, {"Wid", -1}, {"Wider", -1}, {"elevencharacters", 1}, {"elevencha", -1}};
  for (const auto& [name, field] : kNames) EXPECT_EQ(reader_.DBFGetFieldIndex(name), field) << name;
  ExpectUnreadable(0, 0);
}

TEST_F(Dbf, EachTypeHasItsOwnMarkForNoValue) {
  // Numbers are null when they begin with '*', dates when they are all zeros, logical values when
  // they hold '?', and text when it begins with a zero byte. Blanks are a value, not a null.
  const std::tuple<char, std::string, int> kCases[] = {
      {'N', "********", 1},   {'F', "*       ", 1}, {'N', "        ", 0},
      {'D', "00000000", 1},   {'D', "00000001", 0}, {'L', "?       ", 1},
      {'C', "\0bcdefgh"s, 1}, {'C', "        ", 0}, {'C', "*?      ", 0}};
  for (const auto& [type, text, is_null] : kCases) {
    ASSERT_EQ(Open(DbfHeader(1, 9, {{"A", type, 8}}) + ' ' + text), 1);
    EXPECT_EQ(reader_.DBFIsAttributeNULL(0, 0), is_null) << type << " '" << text << "'";
  }
}

TEST_F(Dbf, FailedOpeningLeavesTheReaderClosed) {
  std::string tiny_header = kThreeRecords;
  // Byte 8 is the low byte of the header length, and 31 is less than the fixed part of the header
  // alone.
  tiny_header[8] = 31;
  const std::filesystem::path bad = folder_ / "bad.dbf";
  // Two field descriptors need 32 + 2 * 32 + 1 = 97 bytes of header, so 96 bytes lose just the end
  // mark.
  for (const std::string& bytes : {kTwoFields.substr(0, 31), kTwoFields.substr(0, 96), tiny_header,
                                   DbfHeader(1, /*record_length=*/0, {{"A", 'C', 1}}) + " a"}) {
    ASSERT_EQ(Open(kThreeRecords), 1);
    qxtest::WriteBytes(bad, bytes);
    EXPECT_EQ(reader_.DBFOpen(bad.string().c_str()), 0) << testing::PrintToString(bytes);
    // Windows does not remove a file that is held open without delete sharing, so this shows that
    // neither the old table nor the rejected one is still open.
    EXPECT_TRUE(std::filesystem::remove(file_) && std::filesystem::remove(bad));
  }
  EXPECT_EQ(reader_.DBFOpen(bad.string().c_str()), 0);
  EXPECT_EQ(reader_.DBFGetRecordCount(), 0);
  EXPECT_EQ(reader_.DBFGetFieldIndex("CODE"), -1);
  EXPECT_EQ(reader_.DBFIsRecordDeleted(0), 1);
  ExpectUnreadable(0, 0);
}

TEST_F(Dbf, WhatLiesOutsideTheRecordsIsNeitherReadNorWritten) {
  // The second field is one byte too wide, and the third record is cut.
  const std::string bytes =
      DbfHeader(4, 6, {{"CODE", 'C', 3}, {"QTY", 'N', 3}}) + " abc 1" + " def 2" + " gh";
  ASSERT_EQ(Open(bytes), 1);
  for (const auto& [record, field] :
       {std::pair(0, 1), {0, 2}, {0, -1}, {-1, 0}, {2, 0}, {3, 0}, {4, 0}}) {
    // Loads a good record first, so that a failed read which handed back the kept record would be
    // noticed.
    EXPECT_STREQ(reader_.DBFReadStringAttribute(1, 0), "def");
    ExpectUnreadable(record, field);
  }
  EXPECT_EQ(reader_.DBFIsRecordDeleted(2), 1);
  EXPECT_EQ(qxtest::ReadBytes(file_), bytes);
}

TEST_F(Dbf, ReachesRecordsBeyondFourGibibytes) {
  constexpr int kLength = 1 << 15;
  // 2^17 records of 2^15 bytes are 2^32 bytes, so an offset held in 32 bits would wrap and reach
  // record 0 instead of this one.
  constexpr int kFar = 1 << 17;
  const std::string header = DbfHeader(kFar + 1, kLength, {{"A", 'C', 4}});
  qxtest::WriteBytes(file_, header + " near");
  const uint64_t size = header.size() + uint64_t{kLength} * (kFar + 1);
  // The host makes the file sparse.
  ASSERT_EQ(qxtest::RunOnHost({"truncate", "-s", std::to_string(size), qxtest::HostPath(file_)}),
            0);

  ASSERT_EQ(reader_.DBFOpen(file_.string().c_str()), 1);
  EXPECT_EQ(reader_.DBFWriteFieldAttribute(kFar, 0, "far!"), 1);
  // The near record must still have its own text after the far write.
  EXPECT_STREQ(reader_.DBFReadStringAttribute(0, 0), "near");
  EXPECT_STREQ(reader_.DBFReadStringAttribute(kFar, 0), "far!");
}

TEST_F(Dbf, EveryRecordButTheLatestShowsWhatOthersWrote) {
  ASSERT_EQ(Open(kThreeRecords), 1);
  EXPECT_STREQ(reader_.DBFReadStringAttribute(0, 0), "abc");
  // Opening for both input and output keeps the file, and the temporary stream is closed at the
  // end of the statement, so the new bytes are there for the next read.
  std::fstream(file_, std::ios::in | std::ios::out | std::ios::binary)
      << kTwoFields + " ABC 4" + " DEF 5";
  // Record 0 is still the one kept and shows its old value. Reading record 1 replaces it, and the
  // return to record 0 then fetches the 4 from the file.
  EXPECT_EQ(reader_.DBFReadIntegerAttribute(0, 1), 1);
  EXPECT_STREQ(reader_.DBFReadStringAttribute(1, 0), "DEF");
  EXPECT_EQ(reader_.DBFReadIntegerAttribute(0, 1), 4);
}

TEST_F(Dbf, PatchThatCannotBeWrittenFails) {
  ASSERT_EQ(Open(kThreeRecords), 1);
  // Installed after Open, so that only the patch meets the failing write.
  const qxtest::ImportHook full_disk(
      "WriteFile", +[](HANDLE, const void*, DWORD, DWORD*, OVERLAPPED*) -> BOOL {
        ::SetLastError(ERROR_DISK_FULL);
        return FALSE;
      });
  EXPECT_EQ(reader_.DBFWriteFieldAttribute(0, 0, "xyz"), 0);
}

TEST_F(Dbf, CopyOpensTheFileForItself) {
  qxtest::WriteBytes(file_, kThreeRecords);
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder_.path());
  // An expectation rather than an assertion, since leaving the test here would skip restoring the
  // current directory.
  EXPECT_EQ(reader_.DBFOpen("table.dbf"), 1);
  std::filesystem::current_path(before);

  reader_ = *&reader_;
  // The table was opened by a relative name and the directory has changed since, so the copy must
  // not look that name up again from here. It also has to survive the closing of the original.
  CReadDBF copy(reader_);
  EXPECT_EQ(reader_.DBFWriteFieldAttribute(2, 1, "42"), 1);
  reader_.DBFClose();
  EXPECT_EQ(copy.DBFReadIntegerAttribute(2, 1), 42);
  // Assigning from a closed reader closes the target as well.
  copy = reader_;
  EXPECT_EQ(copy.DBFGetFieldCount(), 0);
}

TEST_F(Dbf, UpperCasesOnlyAsciiLetters) {
  // The characters just before 'a' and just after 'z' test both ends of the range, and \xE9 is a
  // byte that is negative as a signed char.
  char text[] = "`az{\xE9";
  CReadDBF::str_to_upper(text);
  EXPECT_STREQ(text, "`AZ{\xE9");
}

TEST_F(Dbf, MutatedTablesAreReadOrRefused) {
  const auto check = [&](std::string_view bytes) {
    if (!Open(bytes)) return;
    for (int field = 0; field < reader_.DBFGetFieldCount(); ++field) {
      const int width = std::get<2>(InfoOf(field));
      // The largest number makes the offset of the record enormous, which must be refused rather
      // than overflow.
      for (const int record : {0, 1, 2, INT_MAX - 1}) {
        char* const text = guarded_.Tail(width + 1);
        const bool readable = reader_.DBFReadFieldAttribute(record, field, text);
        EXPECT_STREQ(reader_.DBFReadStringAttribute(record, field), readable ? text : nullptr);
        reader_.DBFReadIntegerAttribute(record, field);
        // A field can be written exactly when it can be read, and the writer is given just as many
        // bytes as the field is wide.
        EXPECT_EQ(reader_.DBFWriteFieldAttribute(record, field, guarded_.Tail(width)), readable);
      }
    }
    // Patches replace bytes within the records, so the file can neither grow nor shrink.
    EXPECT_EQ(std::filesystem::file_size(file_), bytes.size());
  };
  qxtest::ForEachMutation({kThreeRecords}, check, qxtest::InputCost::kFile);
}

}  // namespace
