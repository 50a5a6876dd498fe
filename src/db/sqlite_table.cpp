/*
 * Gives access by row and column to a result that SQLite has already read in full into one flat
 * array of strings. setRow() picks the row from which the field getters read, and getters that
 * take a name look up its column first. A null pointer in the array stands for SQL NULL. The table
 * owns the array, and copying hands it over.
 */
#include "qxutil/db/sqlite_table.h"

#include <cstddef>
#include <utility>

#include "db/sqlite_errors.h"
#include "db/sqlite_fields.h"

using qx::detail::RaiseSqlite;
using qx::detail::RequireColumn;
using qx::detail::ValueOr;

SQLite3Table::SQLite3Table() = default;

// Takes over the array, which must hold (rows + 1) * columns entries and come from
// sqlite3_get_table, as sqlite3_free_table releases it.
SQLite3Table::SQLite3Table(char** results, int rows, int columns)
    : column_count_(columns), row_count_(rows), results_(results) {}

SQLite3Table::SQLite3Table(const SQLite3Table& other) { *this = other; }

SQLite3Table& SQLite3Table::operator=(const SQLite3Table& other) {
  if (this == &other) return *this;
  finalize();
  column_count_ = other.column_count_;
  row_count_ = other.row_count_;
  current_row_ = other.current_row_;
  // The source keeps its counts but loses the array, so its getters raise an error from now on.
  results_ = std::exchange(other.results_, nullptr);
  return *this;
}

SQLite3Table::~SQLite3Table() { finalize(); }

int SQLite3Table::numFields() const {
  RequireResults();
  return column_count_;
}

int SQLite3Table::numRows() const {
  RequireResults();
  return row_count_;
}

// Needs no current row, so it also works on a result with no rows.
const char* SQLite3Table::fieldName(int column) const {
  RequireColumn(column, numFields());
  return results_[column];
}

// In an empty table every row is refused, 0 included.
void SQLite3Table::setRow(int row) {
  RequireRow(row);
  current_row_ = row;
}

// With 3 columns, column 1 of row 2 is entry (2 + 1) * 3 + 1 = 10. The index is computed as
// ptrdiff_t, so that a large table does not overflow an int.
const char* SQLite3Table::fieldValue(int column) const {
  RequireColumn(column, numFields());
  RequireRow(current_row_);
  // The names come first, as a row of their own.
  return results_[(ptrdiff_t{current_row_} + 1) * column_count_ + column];
}

const char* SQLite3Table::fieldValue(const char* name) const {
  return fieldValue(qx::detail::ColumnNamed(*this, name));
}

// An empty text is a value, not NULL.
bool SQLite3Table::fieldIsNull(int column) const { return !fieldValue(column); }

bool SQLite3Table::fieldIsNull(const char* name) const { return !fieldValue(name); }

int SQLite3Table::getIntField(int column, int if_null) const {
  return ValueOr(fieldValue(column), if_null);
}

int SQLite3Table::getIntField(const char* name, int if_null) const {
  return ValueOr(fieldValue(name), if_null);
}

double SQLite3Table::getFloatField(int column, double if_null) const {
  return ValueOr(fieldValue(column), if_null);
}

double SQLite3Table::getFloatField(const char* name, double if_null) const {
  return ValueOr(fieldValue(name), if_null);
}

const char* SQLite3Table::getStringField(int column, const char* if_null) const {
  return ValueOr(fieldValue(column), if_null);
}

const char* SQLite3Table::getStringField(const char* name, const char* if_null) const {
  return ValueOr(fieldValue(name), if_null);
}

// The pointer is cleared as it is freed, so a second call, or the destructor after it, frees
// nothing.
void SQLite3Table::finalize() { sqlite3_free_table(std::exchange(results_, nullptr)); }

void SQLite3Table::RequireResults() const {
  if (!results_) RaiseSqlite(QXSQLITE_ERROR, "Null Results pointer");
}

void SQLite3Table::RequireRow(int row) const {
  RequireResults();
  if (row < 0 || row >= row_count_) RaiseSqlite(QXSQLITE_ERROR, "Invalid row index requested");
}
