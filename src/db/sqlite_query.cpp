#include "qxutil/db/sqlite_query.h"

#include <utility>

#include "db/sqlite_errors.h"
#include "db/sqlite_fields.h"

using qx::detail::Required;
using qx::detail::ValueOr;

SQLite3Query::SQLite3Query() = default;

SQLite3Query::SQLite3Query(sqlite3* connection, sqlite3_stmt* statement, bool at_end,
                           bool owns_statement)
    : connection_(connection),
      statement_(statement),
      at_end_(at_end),
      column_count_(sqlite3_column_count(statement)),
      owns_statement_(owns_statement) {}

SQLite3Query::SQLite3Query(const SQLite3Query& other) { *this = other; }

SQLite3Query& SQLite3Query::operator=(const SQLite3Query& other) {
  if (this == &other) return *this;
  if (owns_statement_) sqlite3_finalize(statement_);
  connection_ = other.connection_;
  statement_ = std::exchange(other.statement_, nullptr);
  at_end_ = other.at_end_;
  column_count_ = other.column_count_;
  owns_statement_ = other.owns_statement_;
  return *this;
}

SQLite3Query::~SQLite3Query() {
  if (owns_statement_) sqlite3_finalize(statement_);
}

int SQLite3Query::numFields() const {
  Required(statement_);
  return column_count_;
}

int SQLite3Query::fieldIndex(const char* name) const {
  return qx::detail::ColumnNamed(*this, name);
}

const char* SQLite3Query::fieldName(int column) const {
  return sqlite3_column_name(StatementWithColumn(column), column);
}

const char* SQLite3Query::fieldDeclType(int column) const {
  return sqlite3_column_decltype(StatementWithColumn(column), column);
}

int SQLite3Query::fieldDataType(int column) const {
  return sqlite3_column_type(StatementWithColumn(column), column);
}

const char* SQLite3Query::fieldValue(int column) const {
  return reinterpret_cast<const char*>(sqlite3_column_text(StatementWithColumn(column), column));
}

const char* SQLite3Query::fieldValue(const char* name) const {
  return fieldValue(fieldIndex(name));
}

bool SQLite3Query::fieldIsNull(int column) const { return fieldDataType(column) == SQLITE_NULL; }

bool SQLite3Query::fieldIsNull(const char* name) const { return fieldIsNull(fieldIndex(name)); }

int SQLite3Query::getIntField(int column, int if_null) const {
  return ValueOr(fieldValue(column), if_null);
}

int SQLite3Query::getIntField(const char* name, int if_null) const {
  return ValueOr(fieldValue(name), if_null);
}

double SQLite3Query::getFloatField(int column, double if_null) const {
  return ValueOr(fieldValue(column), if_null);
}

double SQLite3Query::getFloatField(const char* name, double if_null) const {
  return ValueOr(fieldValue(name), if_null);
}

const char* SQLite3Query::getStringField(int column, const char* if_null) const {
  return ValueOr(fieldValue(column), if_null);
}

const char* SQLite3Query::getStringField(const char* name, const char* if_null) const {
  return ValueOr(fieldValue(name), if_null);
}

const unsigned char* SQLite3Query::getBlobField(int column, int& length) const {
  length = sqlite3_column_bytes(StatementWithColumn(column), column);
  return static_cast<const unsigned char*>(sqlite3_column_blob(statement_, column));
}

const unsigned char* SQLite3Query::getBlobField(const char* name, int& length) const {
  return getBlobField(fieldIndex(name), length);
}

bool SQLite3Query::eof() const {
  Required(statement_);
  return at_end_;
}

void SQLite3Query::nextRow() {
  // A step after the end, or after a failure, would run the statement a second time.
  if (eof()) return;
  const int code = sqlite3_step(statement_);
  if (code == SQLITE_ROW) return;
  at_end_ = true;
  if (code == SQLITE_DONE) return;

  if (!owns_statement_) qx::detail::ResetAndRaise(connection_, statement_);
  const qx::detail::ScopedSqliteStatement failed(std::exchange(statement_, nullptr));
  qx::detail::ResetAndRaise(connection_, failed.Get());
}

void SQLite3Query::finalize() {
  if (owns_statement_) qx::detail::FinalizeChecked(connection_, std::exchange(statement_, nullptr));
}

sqlite3_stmt* SQLite3Query::StatementWithColumn(int column) const {
  qx::detail::RequireColumn(column, numFields());
  return statement_;
}
