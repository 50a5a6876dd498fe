/*
 * Runs one prepared SQLite statement: values are bound to its parameters, then it is stepped to
 * its end or read row by row through a query. The object owns the statement, and copying hands it
 * over, leaving the source with none. Binding and stepping first check that a statement is there,
 * and codes that mean failure are raised as errors. After step(), reset() must come before the
 * next bind.
 */
#include "qxutil/db/sqlite_statement.h"

#include <utility>

#include "db/sqlite_errors.h"

using qx::detail::RaiseSqlite;
using qx::detail::Required;

namespace {

void RequireBound(int code, const char* failure) {
  if (code != SQLITE_OK) RaiseSqlite(code, failure);
}

}  // namespace

SQLite3Statement::SQLite3Statement() = default;

SQLite3Statement::SQLite3Statement(sqlite3* connection, sqlite3_stmt* statement)
    : connection_(connection), statement_(statement) {}

SQLite3Statement::SQLite3Statement(const SQLite3Statement& other) { *this = other; }

SQLite3Statement& SQLite3Statement::operator=(const SQLite3Statement& other) {
  // Without this test, self-assignment would finalize the statement and then keep the dangling
  // pointer.
  if (this == &other) return *this;
  sqlite3_finalize(statement_);
  connection_ = other.connection_;
  statement_ = std::exchange(other.statement_, nullptr);
  return *this;
}

SQLite3Statement::~SQLite3Statement() { sqlite3_finalize(statement_); }

void SQLite3Statement::bind(int parameter, int value) {
  RequireBound(sqlite3_bind_int(Required(statement_), parameter, value), "Error binding int param");
}

void SQLite3Statement::bind(int parameter, double value) {
  RequireBound(sqlite3_bind_double(Required(statement_), parameter, value),
               "Error binding double param");
}

void SQLite3Statement::bind(int parameter, const char* text) {
  // The length -1 makes SQLite read up to the terminator, and SQLITE_TRANSIENT makes it copy the
  // text, so the caller may release it at once.
  RequireBound(sqlite3_bind_text(Required(statement_), parameter, text, -1, SQLITE_TRANSIENT),
               "Error binding string param");
}

void SQLite3Statement::bind(int parameter, const unsigned char* bytes, int length) {
  Required(statement_);
  // Given a negative length, the engine would search the bytes for a terminator.
  RequireBound(length < 0
                   ? SQLITE_MISUSE
                   : sqlite3_bind_blob(statement_, parameter, bytes, length, SQLITE_TRANSIENT),
               "Error binding blob param");
}

void SQLite3Statement::bindNull(int parameter) {
  RequireBound(sqlite3_bind_null(Required(statement_), parameter), "Error binding NULL param");
}

int SQLite3Statement::execDML() {
  Required(connection_);
  // A returned row (SQLITE_ROW) counts as failure too.
  if (sqlite3_step(Required(statement_)) != SQLITE_DONE) {
    qx::detail::ResetAndRaise(connection_, statement_);
  }
  // The count is the connection's: after a CREATE TABLE it is still that of the last INSERT,
  // UPDATE or DELETE.
  const int changed = sqlite3_changes(connection_);
  reset();
  return changed;
}

SQLite3Query SQLite3Statement::execQuery() {
  // The query only borrows the statement, so it must not be used once this object has finalized
  // it.
  SQLite3Query query(Required(connection_), statement_, /*at_end=*/false, /*owns_statement=*/false);
  query.nextRow();
  return query;
}

void SQLite3Statement::step() {
  const int code = sqlite3_step(Required(statement_));
  if (code != SQLITE_DONE) RaiseSqlite(code, sqlite3_errmsg(connection_));
}

void SQLite3Statement::reset() { qx::detail::ResetChecked(connection_, statement_); }

void SQLite3Statement::finalize() {
  // Cleared before the check, so that the destructor has nothing left to finalize if an error is
  // raised.
  qx::detail::FinalizeChecked(connection_, std::exchange(statement_, nullptr));
}
