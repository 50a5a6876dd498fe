#pragma once

#include "qxutil/base/export.h"
#include "qxutil/db/sqlite_exception.h"

struct sqlite3;
struct sqlite3_stmt;

/// A forward-only cursor over the rows of a statement.
///
/// Columns count from 0, and a name means the first column spelled exactly so, letter case
/// included. A wrong one throws "Invalid field index requested" or "Invalid field name requested".
/// Without a statement all but finalize() throws "Null Virtual Machine pointer". Texts and bytes
/// belong to the engine and last until the cursor moves.
class QX_API SQLite3Query {
 public:
  /// A query without a statement.
  SQLite3Query();

  /// A cursor on the row where `statement` stands. One that it does not own must outlast its use.
  SQLite3Query(sqlite3* connection, sqlite3_stmt* statement, bool at_end, bool owns_statement);

  /// Copying moves: `other` is left without a statement, although it is const.
  SQLite3Query(const SQLite3Query& other);
  SQLite3Query& operator=(const SQLite3Query& other);
  virtual ~SQLite3Query();

  int numFields() const;
  int fieldIndex(const char* name) const;
  const char* fieldName(int column) const;

  /// The type that the column was declared with; null for an expression.
  const char* fieldDeclType(int column) const;

  /// The type of the value in this row: SQLITE_INTEGER, _FLOAT, _TEXT, _BLOB or _NULL.
  int fieldDataType(int column) const;

  /// The value as text; null for NULL.
  const char* fieldValue(int column) const;
  const char* fieldValue(const char* name) const;

  bool fieldIsNull(int column) const;
  bool fieldIsNull(const char* name) const;

  /// The value's text as atoi() reads it ("12.9" is 12), or `if_null`.
  int getIntField(int column, int if_null) const;
  int getIntField(const char* name, int if_null) const;

  /// The value's text, which has 15 significant digits, as atof() reads it, or `if_null`.
  double getFloatField(int column, double if_null) const;
  double getFloatField(const char* name, double if_null) const;

  /// The value as text, or `if_null`.
  const char* getStringField(int column, const char* if_null) const;
  const char* getStringField(const char* name, const char* if_null) const;

  /// The value's bytes, with their number in `length`; null if there are none.
  const unsigned char* getBlobField(int column, int& length) const;
  const unsigned char* getBlobField(const char* name, int& length) const;

  /// True once the cursor has passed the last row.
  bool eof() const;

  /// Moves to the next row, and does nothing at the end. If the engine fails, a statement of the
  /// query's own is finalized; a borrowed one is reset, and the query is then at its end.
  void nextRow();

  /// Releases a statement of the query's own, and its locks, even if that throws. A borrowed one
  /// stays. The destructor does the same and never throws.
  void finalize();

 private:
  sqlite3_stmt* StatementWithColumn(int column) const;

  sqlite3* connection_ = nullptr;
  mutable sqlite3_stmt* statement_ = nullptr;
  bool at_end_ = true;
  int column_count_ = 0;
  bool owns_statement_ = false;
};
