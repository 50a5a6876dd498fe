#pragma once

#include <optional>
#include <string>

#include "qxutil/base/export.h"

/// Holds one text made by SQLite's own printf, whose %q, %Q and %w quote what they insert.
///
///     SQLite3Buffer sql;
///     db.execDML(sql.format("DELETE FROM stock WHERE name = %Q", name));
class QX_API SQLite3Buffer {
 public:
  SQLite3Buffer();
  SQLite3Buffer(const SQLite3Buffer& other);
  SQLite3Buffer& operator=(const SQLite3Buffer& other);
  ~SQLite3Buffer();

  /// Replaces the text, which may itself be an argument, and returns the new one; null if SQLite
  /// cannot allocate it.
  const char* format(const char* pattern, ...);

  /// The text; null if there is none.
  operator const char*() const;

  /// Frees the text.
  void clear();

 private:
  std::optional<std::string> text_;
};
