/*
 * Checks the text form in which SQLite3Binary stores bytes, and the SQL text that SQLite3Buffer
 * formats. Small helpers put bytes in and take text out, or the reverse, so that tests can compare
 * exact forms, round trips through SQL, malformed input and impossible sizes. Decoding happens on
 * demand: setEncoded takes bad text without complaint, and the getters refuse it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <string>

#include "qxutil/db/sqlite_binary.h"
#include "qxutil/db/sqlite_buffer.h"
#include "qxutil/db/sqlite_database.h"
#include "sqlite_failure.h"
#include "support/mutation.h"

namespace {

using namespace std::string_literals;

const std::string kUndecodable = qxtest::OwnFailure("Cannot decode binary");

const unsigned char* Unsigned(const char* text) {
  return reinterpret_cast<const unsigned char*>(text);
}

std::string TextOf(SQLite3Binary& blob) { return reinterpret_cast<const char*>(blob.getEncoded()); }

std::string BytesOf(SQLite3Binary& blob) {
  const unsigned char* const bytes = blob.getBinary();
  return {bytes, bytes + blob.getBinaryLength()};
}

std::string Encoded(const std::string& bytes) {
  SQLite3Binary blob;
  blob.setBinary(Unsigned(bytes.data()), static_cast<int>(bytes.size()));
  return TextOf(blob);
}

std::string Decoded(const char* text) {
  SQLite3Binary blob;
  blob.setEncoded(Unsigned(text));
  return BytesOf(blob);
}

// The byte values from `first` up to, but without, `end`.
std::string Ascending(int first, int end) {
  std::string bytes;
  for (int value = first; value < end; ++value) bytes += static_cast<char>(value);
  return bytes;
}

// The first character is an offset, subtracted from the bytes modulo 256 and chosen, if possible,
// so that none becomes 0, 1 or the quote. For 00 01 27 the offset 1 would turn 01 into 0, so 2 is
// taken, giving FE FF 25. Where no offset will do, 0, 1 and the quote are written as 1 followed by
// 1, 2 or 3.
TEST(BlobText, HasTheStoredForm) {
  const std::pair<std::string, std::string> kCases[] = {
      {"", "x"},
      {"abc", "\x01\x60\x61\x62"},
      {"\x00\x01\x27"s, "\x02\xFE\xFF\x25"},
      // The first offset that needs no escape would be the quote.
      {Ascending(1, 39), "\x28" + Ascending(217, 255)},
      // Every offset needs three escapes, so the first is taken.
      {Ascending(0, 256),
       "\x01\xFF\x01\x01\x01\x02" + Ascending(2, 39) + "\x01\x03" + Ascending(40, 255)},
  };
  for (const auto& [bytes, text] : kCases) {
    EXPECT_EQ(Encoded(bytes), text);
    EXPECT_EQ(Decoded(text.c_str()), bytes);
  }
}

TEST(BlobText, CarriesAnyBytesThroughAnSqlLiteral) {
  SQLite3DB db;
  db.open(":memory:");
  std::mt19937 random(1);
  std::string bytes;
  for (int length = 0; length <= 600; ++length) {
    const std::string sql = "SELECT '" + Encoded(bytes) + "'";
    // The literal needs no escaping because the text has no quote in it. The temporary query lives
    // to the end of the full expression, so the value is still there while Decoded reads it.
    ASSERT_EQ(Decoded(db.execQuery(sql.c_str()).fieldValue(0)), bytes);
    bytes.insert(random() % (length + 1), 1, static_cast<char>(length));
  }
}

TEST(BlobText, MalformedTextIsRefusedEachTime) {
  // In turn: no offset, an escape with the unknown code 4, one cut off by the end, one with code
  // 255, and a good one followed by a cut-off one.
  for (const char* text : {"", "xab\x01\x04", "xab\x01", "x\x01\xFF", "x\x01\x01\x01"}) {
    SQLite3Binary blob;
    blob.setEncoded(Unsigned(text));
    EXPECT_SQLITE_FAILURE(blob.getBinary(), kUndecodable) << testing::PrintToString(text);
    EXPECT_SQLITE_FAILURE(blob.getBinaryLength(), kUndecodable);
  }
}

TEST(BlobText, TakesLargeSizesAndRefusesImpossibleOnes) {
  // 257 times this is beyond an int.
  constexpr int kLarge = 9'000'000;
  SQLite3Binary blob;
  std::fill_n(blob.allocBuffer(kLarge), kLarge, 'b');
  EXPECT_TRUE(TextOf(blob) == '\x01' + std::string(kLarge, 'a'));

  const std::string no_memory = qxtest::OwnFailure("Cannot allocate memory");
  for (const int length : {-1, INT_MAX}) {
    EXPECT_SQLITE_FAILURE(blob.setBinary(Unsigned(""), length), no_memory);
    // A refused size leaves the object empty, not with its former bytes.
    EXPECT_EQ(TextOf(blob), "x");
    EXPECT_SQLITE_FAILURE(blob.allocBuffer(length), no_memory);
    EXPECT_EQ(BytesOf(blob), "");
  }
}

TEST(BlobText, CopiesAreIndependentAndArgumentsMayPointIntoTheObject) {
  const std::string bytes = Ascending(0, 100);
  SQLite3Binary blob;
  blob.setBinary(Unsigned(bytes.data()), 100);
  // The source lies in the object's own buffer, so it must be copied before that buffer is given
  // up.
  blob.setBinary(blob.getBinary() + 10, 90);
  blob.setEncoded(blob.getEncoded());
  blob = *&blob;
  SQLite3Binary copy(blob);
  blob.clear();
  EXPECT_EQ(BytesOf(copy), bytes.substr(10));
  EXPECT_EQ(BytesOf(blob), "");
}

TEST(BlobText, MutatedTextIsDecodedOrRefused) {
  qxtest::GuardedBuffer guarded;
  // The quotes of the last sample make its bytes need more room as text than they came in.
  const std::vector samples = {Encoded("abc"), Encoded(Ascending(0, 256)),
                               "x" + Ascending(2, 256) + Ascending(2, 256) + "\x01\x01\x01\x02"};
  qxtest::ForEachMutation(samples, [&](std::string_view text) {
    SQLite3Binary blob;
    blob.setEncoded(Unsigned(guarded.PlaceTerminated(text)));
    try {
      const std::string bytes = BytesOf(blob);
      // Mutated text may hold a bare quote, but text made anew from its bytes may not, and it must
      // decode to the same bytes.
      EXPECT_EQ(TextOf(blob).find('\''), std::string::npos);
      EXPECT_EQ(BytesOf(blob), bytes);
    } catch (const SQLite3Exception& failure) {
      EXPECT_EQ(failure.errorMessage(), kUndecodable);
    }
  });
}

TEST(SqlBuffer, QuotesAndMayFormatItsOwnText) {
  SQLite3Buffer sql;
  EXPECT_STREQ(sql, nullptr);
  sql.format("SELECT %Q, %Q, %d", "it's", static_cast<const char*>(nullptr), 7);
  sql = *&sql;
  const SQLite3Buffer copy(sql);
  // The argument is the buffer's present text, so the new string has to be complete before the old
  // one is freed.
  EXPECT_STREQ(sql.format("%s LIMIT 1", static_cast<const char*>(sql)),
               "SELECT 'it''s', NULL, 7 LIMIT 1");
  sql.clear();
  EXPECT_STREQ(sql, nullptr);
  EXPECT_STREQ(copy, "SELECT 'it''s', NULL, 7");
}

}  // namespace
