#pragma once

#include <string>

#include "qxutil/base/export.h"

/// The code of the failures that the SQLite3 classes find themselves, as opposed to the engine.
inline constexpr int QXSQLITE_ERROR = 1000;

/// What every SQLite3 class throws. It is not a std::exception.
class QX_API SQLite3Exception {
 public:
  /// `detail` may be null. With `release_detail` it must be memory that SQLite allocated, and is
  /// freed here.
  SQLite3Exception(int code, const char* detail, bool release_detail);
  SQLite3Exception(const SQLite3Exception& other);
  SQLite3Exception& operator=(const SQLite3Exception& other);
  virtual ~SQLite3Exception();

  /// One of SQLite's result codes, or QXSQLITE_ERROR.
  int errorCode() const;

  /// Name, code and detail, as in "QXSQLITE_ERROR[1000]: Database not open". The exception owns it.
  const char* errorMessage() const;

  /// The name of SQLITE_OK to SQLITE_RANGE, SQLITE_ROW, SQLITE_DONE or QXSQLITE_ERROR. Any other
  /// code, SQLITE_NOTADB and the extended ones too, is "UNKNOWN_ERROR".
  static const char* errorCodeAsString(int code);

 private:
  int code_;
  std::string message_;
};
