/*
 * Drives the SQLite wrapper's exception, connection and statement classes, mostly against real
 * files. Tests on the Database fixture start with three committed rows in a folder of their own,
 * then run SQL through db_ or a statement compiled from it. Failures are compared as text of the
 * form name[code]: detail; where nothing is thrown the helper returns "no failure", so a missing
 * exception fails the comparison as well. Several tests go on to use db_ again, because a failure
 * must not spoil the connection.
 */
#include "qxutil/db/sqlite_database.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>

#include "sqlite_failure.h"
#include "support/child_process.h"
#include "support/temp_folder.h"

namespace {

using qxtest::OwnFailure;

const std::string kNotOpen = OwnFailure("Database not open");
const std::string kNoStatement = OwnFailure("Null Virtual Machine pointer");
constexpr char kDuplicate[] = "SQLITE_CONSTRAINT[19]: UNIQUE constraint failed: t.n";

// A file with a table `t` whose unique column `n` holds 1, 2 and 3.
class Database : public testing::Test {
 protected:
  Database() {
    db_.open(file_.c_str());
    db_.execDML("CREATE TABLE t(n UNIQUE); INSERT INTO t VALUES (1), (2), (3)");
  }

  int Count() { return db_.execScalar("SELECT count(*) FROM t"); }

  // SQLite does not let a file be deleted while it has it open.
  bool FileIsReleased() const { return ::DeleteFileA(file_.c_str()); }

  // The order of these members matters: file_ is built from folder_, and destruction runs
  // backwards, so db_ goes before the folder that holds its file.
  const qxtest::TempFolder folder_;
  const std::string file_ = (folder_ / "test.db").string();
  SQLite3DB db_;
};

TEST(SqliteException, NamesItsCode) {
  // SQLITE_NOTADB is 26, one past SQLITE_RANGE, and has no name. An extended code is not cut down
  // to its low byte: SQLITE_IOERR_READ is 10 + 256 = 266 and stays unknown.
  const std::pair<int, const char*> kNames[] = {{SQLITE_OK, "SQLITE_OK"},
                                                {SQLITE_NOTFOUND, "SQLITE_NOTFOUND"},
                                                {SQLITE_RANGE, "SQLITE_RANGE"},
                                                {SQLITE_DONE, "SQLITE_DONE"},
                                                {SQLITE_NOTADB, "UNKNOWN_ERROR"},
                                                {SQLITE_IOERR_READ, "UNKNOWN_ERROR"},
                                                {-1, "UNKNOWN_ERROR"},
                                                {999, "UNKNOWN_ERROR"}};
  for (const auto& [code, name] : kNames) {
    EXPECT_STREQ(SQLite3Exception::errorCodeAsString(code), name) << code;
  }
}

TEST(SqliteException, OwnsItsMessageAndFreesADetailHandedOver) {
  const auto memory = sqlite3_memory_used();
  auto first = std::make_unique<SQLite3Exception>(SQLITE_FULL, sqlite3_mprintf("100%%s"), true);
  SQLite3Exception copy(SQLITE_OK, nullptr, true);
  copy = *first;
  first.reset();
  copy = *&copy;
  EXPECT_EQ(copy.errorCode(), SQLITE_FULL);
  EXPECT_STREQ(copy.errorMessage(), "SQLITE_FULL[13]: 100%s");
  // copy is still alive here, so the message it keeps must lie outside SQLite's heap for the two
  // counts to agree.
  EXPECT_EQ(sqlite3_memory_used(), memory);
}

TEST_F(Database, ClosedConnectionRunsNothing) {
  db_.close();
  db_.close();
  db_.interrupt();
  EXPECT_EQ(db_.lastRowId(), 0);
  EXPECT_SQLITE_FAILURE(db_.execDML("SELECT 1"), kNotOpen);
  EXPECT_SQLITE_FAILURE(db_.execQuery("SELECT 1"), kNotOpen);
  EXPECT_SQLITE_FAILURE(db_.getTable("SELECT 1"), kNotOpen);
  EXPECT_SQLITE_FAILURE(db_.compileStatement("SELECT 1"), kNotOpen);
}

TEST_F(Database, ReportsChangesRowIdsAndScalars) {
  EXPECT_STREQ(SQLite3DB::SQLiteVersion(), SQLITE_VERSION);
  EXPECT_EQ(db_.execDML("UPDATE t SET n = n + 10"), 3);
  db_.execDML("INSERT INTO t(rowid, n) VALUES (5000000000, 4)");
  EXPECT_EQ(db_.lastRowId(), 5'000'000'000);
  // The first column counts, and its text is read up to the first character that fits no integer,
  // giving -12. The DROP must not run, since the next line still needs the table.
  EXPECT_EQ(db_.execScalar("SELECT '-12.9x', 5; DROP TABLE t"), -12);
  // An aggregate over no rows still yields one row, whose NULL reads as 0; the plain SELECT below
  // yields no row and is an error.
  EXPECT_EQ(db_.execScalar("SELECT max(n) FROM t WHERE 0"), 0);
  EXPECT_SQLITE_FAILURE(db_.execScalar("SELECT n FROM t WHERE 0"),
                        OwnFailure("Invalid scalar query"));
}

TEST_F(Database, BadOrEmptySqlFailsCleanly) {
  constexpr char kSyntax[] = "SQLITE_ERROR[1]: near \"SELEKT\": syntax error";
  EXPECT_SQLITE_FAILURE(db_.execDML("SELEKT"), kSyntax);
  EXPECT_SQLITE_FAILURE(db_.getTable("SELEKT"), kSyntax);
  EXPECT_SQLITE_FAILURE(db_.execQuery("SELEKT"), "SQLITE_ERROR[1]: ");
  EXPECT_SQLITE_FAILURE(db_.compileStatement("SELEKT"), "SQLITE_ERROR[1]: ");

  EXPECT_NO_THROW(db_.execDML(""));
  EXPECT_EQ(db_.getTable("").numRows(), 0);
  EXPECT_SQLITE_FAILURE(db_.execQuery(""), "SQLITE_OK[0]: not an error");
  EXPECT_SQLITE_FAILURE(db_.compileStatement("-- nothing").execDML(), kNoStatement);
}

TEST_F(Database, EveryWayOfRunningSqlReportsTheEnginesFailureAndRecovers) {
  SQLite3Statement insert = db_.compileStatement("INSERT INTO t VALUES (?)");
  const auto expect_failure = [&](int value, const char* message) {
    const std::string sql = "INSERT INTO t VALUES (" + std::to_string(value) + ")";
    // SQLite refuses to bind to a statement that has not been reset, so the later calls also prove
    // that the failures below left insert ready to run again.
    insert.bind(1, value);
    EXPECT_SQLITE_FAILURE(db_.execDML(sql.c_str()), message);
    EXPECT_SQLITE_FAILURE(db_.execQuery(sql.c_str()), message);
    EXPECT_SQLITE_FAILURE(db_.getTable(sql.c_str()), message);
    EXPECT_SQLITE_FAILURE(insert.execDML(), message);
    EXPECT_SQLITE_FAILURE(insert.execQuery(), message);
  };
  expect_failure(1, kDuplicate);

  // A writer stops ours at the start, and a reader at the commit.
  db_.setBusyTimeout(0);
  for (const char* lock : {"BEGIN IMMEDIATE", "BEGIN; SELECT * FROM t"}) {
    SCOPED_TRACE(lock);
    SQLite3DB other;
    other.open(file_.c_str());
    other.execDML(lock);
    expect_failure(4, "SQLITE_BUSY[5]: database is locked");
  }

  // insert still has the 4 that was bound last, and with the locks gone it goes in as the fourth
  // row.
  EXPECT_EQ(insert.execDML(), 1);
  EXPECT_EQ(Count(), 4);
}

TEST_F(Database, BusyTimeoutIsKeptForTheNextOpen) {
  EXPECT_EQ(db_.execScalar("PRAGMA busy_timeout"), 60'000);
  db_.close();
  db_.setBusyTimeout(500);
  db_.open(file_.c_str());
  EXPECT_EQ(db_.execScalar("PRAGMA busy_timeout"), 500);
}

TEST_F(Database, SurvivesFilesThatAreNoDatabases) {
  EXPECT_SQLITE_FAILURE(db_.open((folder_ / "no" / "such.db").string().c_str()),
                        "SQLITE_CANTOPEN[14]: unable to open database file");
  EXPECT_THROW(db_.execDML("SELECT 1"), SQLite3Exception);

  qxtest::WriteBytes(folder_ / "text.db", std::string(2000, 'x'));
  // Opening succeeds because SQLite reads the file's header only when a statement first needs it.
  db_.open((folder_ / "text.db").string().c_str());
  EXPECT_SQLITE_FAILURE(db_.execDML("CREATE TABLE u(n)"),
                        "UNKNOWN_ERROR[26]: file is not a database");
  EXPECT_SQLITE_FAILURE(Count(), "UNKNOWN_ERROR[26]: ");

  db_.open(file_.c_str());
  EXPECT_EQ(Count(), 3);
}

TEST_F(Database, OpeningAUtf8NameReleasesTheFormerFile) {
  db_.open((folder_.path().string() + "\\行情.db").c_str());
  EXPECT_TRUE(std::filesystem::exists(folder_ / L"行情.db"));
  EXPECT_TRUE(FileIsReleased());
}

TEST_F(Database, ClosingTakesEffectWhenTheLastStatementGoes) {
  SQLite3Statement failed = db_.compileStatement("INSERT INTO t VALUES (1)");
  EXPECT_THROW(failed.step(), SQLite3Exception);
  {
    const SQLite3Query query = db_.execQuery("SELECT n FROM t");
    // Closing with statements outstanding does not yet let go of the file; it stays open until the
    // last of them is finalized. query goes at the brace, which leaves failed as the one holding
    // it.
    db_.close();
  }
  EXPECT_FALSE(FileIsReleased());
  EXPECT_TRUE(qxtest::FailureOf([&] { failed.finalize(); }).starts_with("SQLITE_CONSTRAINT[19]"));
  EXPECT_TRUE(FileIsReleased());
}

TEST_F(Database, AnotherThreadInterruptsEndlessSql) {
  auto failure = std::async(std::launch::async, qxtest::FailureOf, [&] {
    db_.execDML("WITH c(n) AS (VALUES (1) UNION ALL SELECT n FROM c) SELECT count(*) FROM c");
  });
  while (failure.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
    // An interrupt that arrives before the statement has started does nothing, so it is repeated
    // until the other thread is done.
    db_.interrupt();
  }
  EXPECT_EQ(failure.get(), "SQLITE_INTERRUPT[9]: interrupted");
  EXPECT_EQ(Count(), 3);
}

TEST_F(Database, WriterKilledInATransactionLeavesOnlyTheCommittedRows) {
  const std::filesystem::path file = folder_ / "killed.db";
  qxtest::ChildProcess writer(qxtest::ThisProgram().replace_filename("dying_writer.exe"),
                              L'"' + file.wstring() + L'"');
  ASSERT_EQ(writer.Wait(), DWORD{ERROR_PROCESS_ABORTED}) << writer.Output();
  // A hundred blobs of 2000 bytes make about 200,000 bytes, so a file of this size already holds
  // uncommitted pages. Opening it has to roll them back, or n would start with -1,-2,-3.
  ASSERT_GT(std::filesystem::file_size(file), 100'000u) << "nothing is there to be undone";

  db_.open(file.string().c_str());
  EXPECT_STREQ(db_.getTable("SELECT group_concat(n) FROM t").fieldValue(0), "1,2,3");
  EXPECT_STREQ(db_.getTable("PRAGMA integrity_check").fieldValue(0), "ok");
}

TEST_F(Database, StatementBindsCopiesOfEveryKindAndRunsAgain) {
  db_.execDML("DELETE FROM t");
  SQLite3Statement insert = db_.compileStatement("INSERT INTO t VALUES (?)");
  const auto run = [&] { EXPECT_EQ(insert.execDML(), 1); };
  char text[] = "it's";
  unsigned char bytes[] = {0xFF, 0, 7};

  insert.bind(1, -7);
  run();
  insert.bind(1, 2.5);
  run();
  insert.bind(1, text);
  // Changed between bind and run: had bind kept the pointer, the row would read ?t's.
  text[0] = '?';
  run();
  insert.bind(1, bytes, sizeof bytes);
  bytes[0] = 0;
  run();
  insert.bindNull(1);
  run();
  // NOT INDEXED makes SQLite scan the table in insertion order, not the sorted index that UNIQUE
  // creates. quote turns NULL into text, which group_concat would otherwise leave out.
  EXPECT_STREQ(db_.getTable("SELECT group_concat(quote(n)) FROM t NOT INDEXED").fieldValue(0),
               "-7,2.5,'it''s',X'FF0007',NULL");

  const std::string range = "SQLITE_RANGE[25]: Error binding ";
  EXPECT_SQLITE_FAILURE(insert.bind(0, 1), range + "int param");
  EXPECT_SQLITE_FAILURE(insert.bind(2, 1.0), range + "double param");
  EXPECT_SQLITE_FAILURE(insert.bind(2, text), range + "string param");
  EXPECT_SQLITE_FAILURE(insert.bind(2, bytes, 1), range + "blob param");
  EXPECT_SQLITE_FAILURE(insert.bindNull(2), range + "NULL param");
  EXPECT_SQLITE_FAILURE(insert.bind(1, bytes, -1), "SQLITE_MISUSE[21]: Error binding blob param");
}

TEST_F(Database, StatementStepLeavesTheRealFailureToReset) {
  SQLite3Statement insert = db_.compileStatement("INSERT INTO t VALUES (4)");
  insert.step();
  insert.reset();
  // The first run put 4 in, so this one breaks the unique rule. step reports a general error, and
  // the cause comes out of the reset that follows.
  EXPECT_SQLITE_FAILURE(insert.step(), "SQLITE_ERROR[1]: SQL logic error");
  EXPECT_SQLITE_FAILURE(insert.reset(), kDuplicate);

  SQLite3Statement select = db_.compileStatement("SELECT n FROM t");
  EXPECT_SQLITE_FAILURE(select.execDML(), "SQLITE_OK[0]: not an error");
  EXPECT_SQLITE_FAILURE(select.step(), "SQLITE_ROW[100]: another row available");
}

TEST_F(Database, CopyingAStatementMovesIt) {
  SQLite3Statement source = db_.compileStatement("DELETE FROM t");
  SQLite3Statement target = db_.compileStatement("SELECT 1");
  target = source;
  // Assignment empties its source, so assigning a statement to itself must be caught or the DELETE
  // would be lost.
  target = *&target;
  EXPECT_EQ(SQLite3Statement(target).execDML(), 3);

  // target passed the statement on to the temporary above, so both variables are empty now. They
  // report a missing statement, while a default-constructed one reports a missing database.
  EXPECT_SQLITE_FAILURE(source.execQuery(), kNoStatement);
  EXPECT_SQLITE_FAILURE(target.bind(1, 1), kNoStatement);
  EXPECT_SQLITE_FAILURE(target.step(), kNoStatement);
  EXPECT_SQLITE_FAILURE(SQLite3Statement().execDML(), kNotOpen);
  EXPECT_SQLITE_FAILURE(SQLite3Statement().execQuery(), kNotOpen);
  source.reset();
  source.finalize();
  // The file can be deleted only if no statement was leaked, including the SELECT 1 that the
  // assignment replaced.
  db_.close();
  EXPECT_TRUE(FileIsReleased());
}

}  // namespace
