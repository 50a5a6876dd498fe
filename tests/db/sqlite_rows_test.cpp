/*
 * Reads the same rows through a live query and through a fetched table, and checks with the shared
 * ExpectFirstRow that both give the same answers. The Rows fixture builds a small database in
 * memory before a test and compares SQLite's memory use after it, so a statement or result that a
 * test leaks makes it fail. The other tests settle who owns a statement, and what an object
 * answers once its contents have moved on.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "qxutil/db/sqlite_database.h"
#include "sqlite_failure.h"

namespace {

using qxtest::OwnFailure;

const std::string kNoStatement = OwnFailure("Null Virtual Machine pointer");
const std::string kBadColumn = OwnFailure("Invalid field index requested");
const std::string kBadRow = OwnFailure("Invalid row index requested");

// The alias repeats the column name "name", so a lookup by name has to take the first match.
constexpr char kAllRows[] = "SELECT id, price, name, note, data, 'again' AS name FROM stock";

// Fails on the second row.
constexpr char kOverflowing[] = "SELECT abs(-9223372036854775806 - id) FROM stock";
// For id 1 the argument is -9223372036854775807, whose absolute value just fits 64 bits; id 2
// gives the smallest 64-bit integer, whose absolute value does not.
constexpr char kOverflow[] = "SQLITE_ERROR[1]: integer overflow";

class Rows : public testing::Test {
 protected:
  Rows() {
    db_.open(":memory:");
    db_.execDML(
        "CREATE TABLE stock(id, price DECIMAL(8, 2), name, note, data);"
        "INSERT INTO stock VALUES (1, 12.75, '平安', NULL, X'410042'), (2, 0, '', 0, X''),"
        "  (3, 0, 'last', 0, 0)");
  }

  // Whatever a test did, no statement or result may be left over.
  ~Rows() override {
    // Closed by hand, since db_ would otherwise be destroyed only after the memory has been
    // compared.
    db_.close();
    EXPECT_EQ(sqlite3_memory_used(), memory_);
  }

  const int64_t memory_ = sqlite3_memory_used();
  SQLite3DB db_;
};

template <class Cursor>
void ExpectFirstRow(const Cursor& row) {
  EXPECT_EQ(row.numFields(), 6);
  EXPECT_STREQ(row.fieldName(1), "price");
  EXPECT_EQ(row.getIntField(0, -1), 1);
  EXPECT_EQ(row.getIntField("price", -1), 12);
  EXPECT_EQ(row.getFloatField(1, -1), 12.75);
  EXPECT_STREQ(row.getStringField("name", "none"), "平安");
  EXPECT_FALSE(row.fieldIsNull(0));

  EXPECT_TRUE(row.fieldIsNull("note"));
  EXPECT_EQ(row.fieldValue("note"), nullptr);
  EXPECT_EQ(row.getIntField(3, -1), -1);
  EXPECT_EQ(row.getFloatField("note", 0.5), 0.5);
  EXPECT_STREQ(row.getStringField(3, "none"), "none");

  for (const int column : {-1, 6}) {
    EXPECT_SQLITE_FAILURE(row.fieldValue(column), kBadColumn);
    EXPECT_SQLITE_FAILURE(row.fieldName(column), kBadColumn);
  }
  for (const char* name : {"Price", "pric", static_cast<const char*>(nullptr)}) {
    EXPECT_SQLITE_FAILURE(row.fieldValue(name), OwnFailure("Invalid field name requested"));
  }
}

TEST_F(Rows, QueryReadsEachRowInTurn) {
  SQLite3Query query = db_.execQuery(kAllRows);
  EXPECT_STREQ(query.fieldDeclType(1), "DECIMAL(8, 2)");
  EXPECT_EQ(query.fieldDataType(1), SQLITE_FLOAT);
  ExpectFirstRow(query);
  int length = 0;
  const unsigned char* const blob = query.getBlobField("data", length);
  EXPECT_EQ(std::string(blob, blob + length), std::string("A\0B", 3));

  query.nextRow();
  // An empty text is a value, not NULL, so the default is not used; the same goes for the empty
  // blob below.
  EXPECT_STREQ(query.getStringField("name", "none"), "");
  EXPECT_EQ(query.getIntField("data", -1), 0);
  query.nextRow();
  EXPECT_FALSE(query.eof());
  query.nextRow();
  EXPECT_TRUE(query.eof());
}

TEST_F(Rows, QueryAtItsEndDoesNotRunAgain) {
  SQLite3Query query = db_.execQuery("INSERT INTO stock(id) VALUES (4)");
  EXPECT_TRUE(query.eof());
  // execQuery has run the INSERT already. SQLite starts a finished statement over when it is
  // stepped again, so nextRow must not step here, or a fifth row would appear.
  query.nextRow();
  EXPECT_EQ(db_.execScalar("SELECT count(*) FROM stock"), 4);
}

TEST_F(Rows, FailingQueryGivesUpItsOwnStatement) {
  SQLite3Query query = db_.execQuery(kOverflowing);
  EXPECT_SQLITE_FAILURE(query.nextRow(), kOverflow);
  EXPECT_SQLITE_FAILURE(query.eof(), kNoStatement);
}

TEST_F(Rows, BorrowedStatementOutlivesItsQueries) {
  SQLite3Statement statement = db_.compileStatement(kOverflowing);
  statement.execQuery().finalize();
  statement.reset();

  SQLite3Query query = statement.execQuery();
  EXPECT_SQLITE_FAILURE(query.nextRow(), kOverflow);
  // The statement belongs to the caller, so the failure ends the query without finalizing it, and
  // the next run starts again at the first row.
  EXPECT_TRUE(query.eof());
  query = statement.execQuery();
  EXPECT_STREQ(query.fieldValue(0), "9223372036854775807");
}

TEST_F(Rows, CopyingAQueryMovesIt) {
  const SQLite3Query source = db_.execQuery(kAllRows);
  SQLite3Query target = db_.execQuery("SELECT 1");
  target = SQLite3Query(source);
  target = *&target;
  ExpectFirstRow(target);
  EXPECT_SQLITE_FAILURE(source.numFields(), kNoStatement);

  target.finalize();
  target.finalize();
  // The missing statement is reported ahead of the null name.
  EXPECT_SQLITE_FAILURE(target.fieldIndex(nullptr), kNoStatement);
  EXPECT_SQLITE_FAILURE(SQLite3Query().nextRow(), kNoStatement);
}

TEST_F(Rows, TableReadsAnyRowWithoutItsConnection) {
  SQLite3Table table = db_.getTable(kAllRows);
  db_.close();
  ExpectFirstRow(table);
  EXPECT_EQ(table.numRows(), 3);
  table.setRow(2);
  // Three rows have the indices 0 to 2, and a refused index leaves the table on row 2.
  EXPECT_SQLITE_FAILURE(table.setRow(3), kBadRow);
  EXPECT_SQLITE_FAILURE(table.setRow(-1), kBadRow);
  EXPECT_STREQ(table.fieldValue("name"), "last");
  EXPECT_STREQ(table.fieldName(0), "id");
}

TEST_F(Rows, TableWithoutRowsHasNoValues) {
  constexpr char kNoRows[] = "SELECT id FROM stock WHERE 0";
  EXPECT_SQLITE_FAILURE(db_.getTable(kNoRows).fieldValue(0), kBadColumn);
  db_.execDML("PRAGMA empty_result_callbacks = ON");
  EXPECT_SQLITE_FAILURE(db_.getTable(kNoRows).fieldValue("id"), kBadRow);
}

TEST_F(Rows, CopyingATableMovesIt) {
  SQLite3Table source = db_.getTable(kAllRows);
  source.setRow(1);
  SQLite3Table target = db_.getTable("SELECT 1");
  target = SQLite3Table(source);
  target = *&target;
  // Row index 1 moved along with the results, so the second id is read.
  EXPECT_STREQ(target.fieldValue(0), "2");
  EXPECT_SQLITE_FAILURE(source.numRows(), OwnFailure("Null Results pointer"));
  target.finalize();
  EXPECT_SQLITE_FAILURE(target.fieldValue(0), OwnFailure("Null Results pointer"));
}

}  // namespace
