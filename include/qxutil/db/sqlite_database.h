#pragma once

#include <cstdint>

#include "qxutil/base/export.h"
#include "qxutil/db/sqlite_exception.h"
#include "qxutil/db/sqlite_query.h"
#include "qxutil/db/sqlite_statement.h"
#include "qxutil/db/sqlite_table.h"

/// A connection to an SQLite database.
///
///     SQLite3DB db;
///     db.open("quotes.db");
///     SQLite3Query rows = db.execQuery("SELECT code FROM stock");
///     for (; !rows.eof(); rows.nextRow()) Show(rows.getStringField("code", ""));
///
/// File names and SQL are UTF-8 and reach the engine unchanged: bind outside values to a statement,
/// or quote them with SQLite3Buffer. Every failure is an SQLite3Exception, after which the
/// connection is still usable; running SQL without a connection is "Database not open". The object,
/// and all that it hands out, is for one thread at a time.
class QX_API SQLite3DB {
 public:
  SQLite3DB();
  SQLite3DB(const SQLite3DB&) = delete;
  SQLite3DB& operator=(const SQLite3DB&) = delete;
  virtual ~SQLite3DB();

  /// Closes the present connection, if any, and opens or creates the file. A file that is no
  /// database opens, and fails when first used. If opening fails, running SQL is SQLITE_MISUSE.
  void open(const char* file_name);

  /// Never fails. The file stays open until the last query or statement made from it has gone;
  /// if one of those fails meanwhile, its code is right but its detail is not.
  void close();

  /// Runs every statement in `sql`, and returns the number of rows that the connection's latest
  /// INSERT, UPDATE or DELETE changed.
  int execDML(const char* sql);

  /// Runs the first statement in `sql` up to its first row. If it does not compile the error has no
  /// detail; if `sql` holds no statement it throws too, with the code SQLITE_OK.
  SQLite3Query execQuery(const char* sql);

  /// The first column of execQuery()'s first row as atoi() reads it, and 0 for NULL. Without a row
  /// it throws "Invalid scalar query".
  int execScalar(const char* sql);

  /// Runs every statement in `sql` and keeps all their rows in memory.
  SQLite3Table getTable(const char* sql);

  /// Prepares the first statement in `sql`. If it does not compile the error has no detail.
  SQLite3Statement compileStatement(const char* sql);

  /// The rowid of the connection's latest successful INSERT; 0 if there is none, or no connection.
  int64_t lastRowId();

  /// Makes the SQL that is running, if any, fail with SQLITE_INTERRUPT. Another thread may call
  /// this, provided that the connection is not opened or closed meanwhile.
  void interrupt();

  /// How long this and later connections wait for a locked database before they fail with
  /// SQLITE_BUSY. At first it is one minute.
  void setBusyTimeout(int milliseconds);

  /// The version of the engine in the DLL, such as "3.40.1".
  static const char* SQLiteVersion();

 private:
  sqlite3* connection_ = nullptr;
  int busy_timeout_ms_ = 60'000;
};
