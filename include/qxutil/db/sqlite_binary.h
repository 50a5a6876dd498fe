#pragma once

#include <string>

#include "qxutil/base/export.h"
#include "qxutil/db/sqlite_exception.h"

/// Turns any bytes into a text with neither a NUL nor a single quote, which fits in an SQL literal,
/// and back. The text is about 1% longer at most, and is not valid UTF-8.
///
/// The object holds one form at a time: asking for the other, or filling it again, spoils the
/// pointers that it gave out. A new object holds zero bytes. Filling it with a negative length, or
/// with more than memory or an `int` can hold as text, throws "Cannot allocate memory" and leaves
/// it empty.
class QX_API SQLite3Binary {
 public:
  SQLite3Binary();
  SQLite3Binary(const SQLite3Binary& other);
  SQLite3Binary& operator=(const SQLite3Binary& other);
  ~SQLite3Binary();

  /// Replaces the content with `length` bytes for the caller to fill in.
  unsigned char* allocBuffer(int length);

  /// Replaces the content with a copy of the argument, which may point into it.
  void setBinary(const unsigned char* bytes, int length);
  void setEncoded(const unsigned char* text);

  /// The bytes, never null, and their number. A malformed, empty or null text throws "Cannot decode
  /// binary" and stays as it is.
  const unsigned char* getBinary();
  int getBinaryLength();

  /// The terminated text; "x" for zero bytes.
  const unsigned char* getEncoded();

  /// Frees the content.
  void clear();

 private:
  std::string content_;
  bool encoded_ = false;
};
