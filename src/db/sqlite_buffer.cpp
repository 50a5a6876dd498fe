#include "qxutil/db/sqlite_buffer.h"

#include <cstdarg>

#include "db/sqlite_errors.h"

SQLite3Buffer::SQLite3Buffer() = default;
SQLite3Buffer::SQLite3Buffer(const SQLite3Buffer& other) = default;
SQLite3Buffer& SQLite3Buffer::operator=(const SQLite3Buffer& other) = default;
SQLite3Buffer::~SQLite3Buffer() = default;

const char* SQLite3Buffer::format(const char* pattern, ...) {
  va_list arguments;
  va_start(arguments, pattern);
  const qx::detail::ScopedSqliteText formatted(sqlite3_vmprintf(pattern, arguments));
  va_end(arguments);

  clear();
  if (formatted) text_ = formatted.Get();
  return *this;
}

SQLite3Buffer::operator const char*() const { return text_ ? text_->c_str() : nullptr; }

void SQLite3Buffer::clear() { text_.reset(); }
