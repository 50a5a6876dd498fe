#include "db/sqlite_errors.h"

namespace qx::detail {

void RaiseSqlite(int code, const char* detail) {
  throw SQLite3Exception(code, detail, /*release_detail=*/false);
}

void ResetAndRaise(sqlite3* connection, sqlite3_stmt* statement) {
  const int code = sqlite3_reset(statement);
  RaiseSqlite(code, sqlite3_errmsg(connection));
}

void ResetChecked(sqlite3* connection, sqlite3_stmt* statement) {
  const int code = sqlite3_reset(statement);
  if (code != SQLITE_OK) RaiseSqlite(code, sqlite3_errmsg(connection));
}

void FinalizeChecked(sqlite3* connection, sqlite3_stmt* statement) {
  const ScopedSqliteStatement owner(statement);
  ResetChecked(connection, statement);
}

}  // namespace qx::detail
