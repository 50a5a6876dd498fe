#include "qxutil/db/sqlite_database.h"

#include <utility>

#include "db/sqlite_errors.h"

using qx::detail::RaiseSqlite;
using qx::detail::Required;
using qx::detail::ScopedSqliteText;

namespace {

// Null if `sql` is blank or only a comment.
sqlite3_stmt* PrepareFirst(sqlite3* connection, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  // Not the _v2 form: clients know the codes that this one's statements fail with.
  const int code = sqlite3_prepare(Required(connection), sql, -1, &statement, nullptr);
  if (code != SQLITE_OK) RaiseSqlite(code, nullptr);
  return statement;
}

}  // namespace

SQLite3DB::SQLite3DB() = default;

SQLite3DB::~SQLite3DB() { close(); }

void SQLite3DB::open(const char* file_name) {
  close();
  const int code = sqlite3_open(file_name, &connection_);
  if (code != SQLITE_OK) RaiseSqlite(code, sqlite3_errmsg(connection_));
  sqlite3_busy_timeout(connection_, busy_timeout_ms_);
}

void SQLite3DB::close() { sqlite3_close_v2(std::exchange(connection_, nullptr)); }

int SQLite3DB::execDML(const char* sql) {
  ScopedSqliteText error;
  const int code = sqlite3_exec(Required(connection_), sql, nullptr, nullptr, error.Receive());
  if (code != SQLITE_OK) RaiseSqlite(code, error.Get());
  return sqlite3_changes(connection_);
}

SQLite3Query SQLite3DB::execQuery(const char* sql) {
  sqlite3_stmt* const statement = PrepareFirst(connection_, sql);
  // The engine has no complaint about blank SQL, and its code is the one that clients get.
  if (!statement) RaiseSqlite(SQLITE_OK, sqlite3_errmsg(connection_));
  SQLite3Query query(connection_, statement, /*at_end=*/false, /*owns_statement=*/true);
  query.nextRow();
  return query;
}

int SQLite3DB::execScalar(const char* sql) {
  const SQLite3Query query = execQuery(sql);
  if (query.eof() || query.numFields() < 1) RaiseSqlite(QXSQLITE_ERROR, "Invalid scalar query");
  return query.getIntField(0, /*if_null=*/0);
}

SQLite3Table SQLite3DB::getTable(const char* sql) {
  char** results = nullptr;
  int rows = 0;
  int columns = 0;
  ScopedSqliteText error;
  const int code =
      sqlite3_get_table(Required(connection_), sql, &results, &rows, &columns, error.Receive());
  if (code != SQLITE_OK) RaiseSqlite(code, error.Get());
  return SQLite3Table(results, rows, columns);
}

SQLite3Statement SQLite3DB::compileStatement(const char* sql) {
  return SQLite3Statement(connection_, PrepareFirst(connection_, sql));
}

int64_t SQLite3DB::lastRowId() { return connection_ ? sqlite3_last_insert_rowid(connection_) : 0; }

void SQLite3DB::interrupt() {
  if (connection_) sqlite3_interrupt(connection_);
}

void SQLite3DB::setBusyTimeout(int milliseconds) {
  busy_timeout_ms_ = milliseconds;
  if (connection_) sqlite3_busy_timeout(connection_, milliseconds);
}

const char* SQLite3DB::SQLiteVersion() { return sqlite3_libversion(); }
