#pragma once

#include "qxutil/base/export.h"
#include "qxutil/db/sqlite_exception.h"

/// A whole result in memory, as texts, which needs no connection and is read in any order.
///
/// Columns, names, numbers and their errors are as in SQLite3Query. A result without rows normally
/// has no columns either. Without a result all but finalize() throws "Null Results pointer". Texts
/// last as long as the result.
class QX_API SQLite3Table {
 public:
  /// A table without a result.
  SQLite3Table();

  /// Takes ownership of what sqlite3_get_table() gave, and stands on row 0.
  SQLite3Table(char** results, int rows, int columns);

  /// Copying moves: `other` is left without a result, although it is const.
  SQLite3Table(const SQLite3Table& other);
  SQLite3Table& operator=(const SQLite3Table& other);
  virtual ~SQLite3Table();

  int numFields() const;
  int numRows() const;
  const char* fieldName(int column) const;

  /// Chooses the row, counted from 0, that the functions below read. A row that does not exist
  /// throws "Invalid row index requested", as does reading a table that has columns but no rows.
  void setRow(int row);

  /// The value as text; null for NULL.
  const char* fieldValue(int column) const;
  const char* fieldValue(const char* name) const;

  bool fieldIsNull(int column) const;
  bool fieldIsNull(const char* name) const;

  /// The value, or `if_null`.
  int getIntField(int column, int if_null) const;
  int getIntField(const char* name, int if_null) const;
  double getFloatField(int column, double if_null) const;
  double getFloatField(const char* name, double if_null) const;
  const char* getStringField(int column, const char* if_null) const;
  const char* getStringField(const char* name, const char* if_null) const;

  /// Frees the result, if there is one.
  void finalize();

 private:
  void RequireResults() const;
  void RequireRow(int row) const;

  int column_count_ = 0;
  int row_count_ = 0;
  int current_row_ = 0;
  mutable char** results_ = nullptr;
};
