#include "qxutil/db/sqlite_exception.h"

#include <array>
#include <utility>

#include "db/sqlite_errors.h"

namespace {

// Indexed by code.
constexpr std::array kCodeNames = {
    "SQLITE_OK",       "SQLITE_ERROR",   "SQLITE_INTERNAL", "SQLITE_PERM",     "SQLITE_ABORT",
    "SQLITE_BUSY",     "SQLITE_LOCKED",  "SQLITE_NOMEM",    "SQLITE_READONLY", "SQLITE_INTERRUPT",
    "SQLITE_IOERR",    "SQLITE_CORRUPT", "SQLITE_NOTFOUND", "SQLITE_FULL",     "SQLITE_CANTOPEN",
    "SQLITE_PROTOCOL", "SQLITE_EMPTY",   "SQLITE_SCHEMA",   "SQLITE_TOOBIG",   "SQLITE_CONSTRAINT",
    "SQLITE_MISMATCH", "SQLITE_MISUSE",  "SQLITE_NOLFS",    "SQLITE_AUTH",     "SQLITE_FORMAT",
    "SQLITE_RANGE"};
static_assert(kCodeNames.size() == SQLITE_RANGE + 1);

}  // namespace

SQLite3Exception::SQLite3Exception(int code, const char* detail, bool release_detail)
    : code_(code) {
  const qx::detail::ScopedSqliteText owner(release_detail ? const_cast<char*>(detail) : nullptr);
  message_ = errorCodeAsString(code) + ('[' + std::to_string(code) + "]: ");
  if (detail) message_ += detail;
}

SQLite3Exception::SQLite3Exception(const SQLite3Exception& other) = default;
SQLite3Exception& SQLite3Exception::operator=(const SQLite3Exception& other) = default;
SQLite3Exception::~SQLite3Exception() = default;

int SQLite3Exception::errorCode() const { return code_; }

const char* SQLite3Exception::errorMessage() const { return message_.c_str(); }

const char* SQLite3Exception::errorCodeAsString(int code) {
  if (code >= 0 && std::cmp_less(code, kCodeNames.size())) return kCodeNames[code];
  if (code == SQLITE_ROW) return "SQLITE_ROW";
  if (code == SQLITE_DONE) return "SQLITE_DONE";
  if (code == QXSQLITE_ERROR) return "QXSQLITE_ERROR";
  return "UNKNOWN_ERROR";
}
