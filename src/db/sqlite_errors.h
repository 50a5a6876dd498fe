#pragma once

// How the SQLite3 classes fail.

#include <sqlite3.h>

#include "qxutil/base/scoped_resource.h"
#include "qxutil/db/sqlite_exception.h"

namespace qx::detail {

/// A text that SQLite allocated for its caller.
using ScopedSqliteText = ScopedResource<char*, sqlite3_free>;

/// A statement to be finalized after its error has been read: a connection that was closed goes
/// with its last statement, and the error's text with it.
using ScopedSqliteStatement = ScopedResource<sqlite3_stmt*, sqlite3_finalize>;

/// Throws SQLite3Exception. `detail` is copied, and may be null.
[[noreturn]] void RaiseSqlite(int code, const char* detail);

/// The argument, unless it is null: that throws.
inline sqlite3* Required(sqlite3* connection) {
  if (!connection) RaiseSqlite(QXSQLITE_ERROR, "Database not open");
  return connection;
}
inline sqlite3_stmt* Required(sqlite3_stmt* statement) {
  if (!statement) RaiseSqlite(QXSQLITE_ERROR, "Null Virtual Machine pointer");
  return statement;
}

/// Resets a statement whose step went wrong, and throws. With sqlite3_prepare() it is the reset
/// that reveals the failure's code and text.
[[noreturn]] void ResetAndRaise(sqlite3* connection, sqlite3_stmt* statement);

/// Resets or finalizes a statement, which may be null, and throws if its last step had failed.
void ResetChecked(sqlite3* connection, sqlite3_stmt* statement);
void FinalizeChecked(sqlite3* connection, sqlite3_stmt* statement);

}  // namespace qx::detail
