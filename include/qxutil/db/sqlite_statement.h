#pragma once

#include "qxutil/base/export.h"
#include "qxutil/db/sqlite_exception.h"
#include "qxutil/db/sqlite_query.h"

/// A prepared statement, to be run many times with different parameters.
///
///     SQLite3Statement insert = db.compileStatement("INSERT INTO stock VALUES (?)");
///     for (const char* code : codes) {
///       insert.bind(1, code);
///       insert.execDML();
///     }
///
/// After a change of the schema it can fail with SQLITE_SCHEMA, and must then be compiled again.
/// Binding or running without a statement throws "Null Virtual Machine pointer".
class QX_API SQLite3Statement {
 public:
  /// An object with neither connection nor statement.
  SQLite3Statement();

  /// Takes ownership of `statement`.
  SQLite3Statement(sqlite3* connection, sqlite3_stmt* statement);

  /// Copying moves: `other` is left without a statement, although it is const.
  SQLite3Statement(const SQLite3Statement& other);
  SQLite3Statement& operator=(const SQLite3Statement& other);
  virtual ~SQLite3Statement();

  /// Sets a parameter, counted from 1, until it is set again; one that does not exist throws
  /// SQLITE_RANGE, and a negative length SQLITE_MISUSE. Texts and bytes are copied, and a null
  /// pointer binds NULL.
  void bind(int parameter, int value);
  void bind(int parameter, double value);
  void bind(int parameter, const char* text);
  void bind(int parameter, const unsigned char* bytes, int length);
  void bindNull(int parameter);

  /// Runs the statement, resets it whatever the outcome, and returns the number of rows changed.
  /// A statement that yields a row throws, with the code SQLITE_OK.
  int execDML();

  /// Runs the statement up to its first row. The query borrows it: keep this object while reading,
  /// and reset() it afterwards. A failure resets it.
  SQLite3Query execQuery();

  /// Takes one step, which must finish the statement, and does not reset it. A row throws
  /// SQLITE_ROW. Most failures throw a plain SQLITE_ERROR; the next reset() throws the real one.
  void step();

  /// Makes the statement, if there is one, ready to run again, even if that throws. The parameters
  /// keep their values.
  void reset();

  /// Releases the statement, if there is one, even if that throws. The destructor does the same
  /// and never throws.
  void finalize();

 private:
  sqlite3* connection_ = nullptr;
  mutable sqlite3_stmt* statement_ = nullptr;
};
