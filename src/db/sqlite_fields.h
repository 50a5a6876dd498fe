#pragma once

// What queries and tables share in finding and reading a column.

#include <cstdlib>
#include <cstring>

#include "db/sqlite_errors.h"

namespace qx::detail {

inline void RequireColumn(int column, int column_count) {
  if (column < 0 || column >= column_count) {
    RaiseSqlite(QXSQLITE_ERROR, "Invalid field index requested");
  }
}

/// The first column of a query or table that has exactly this name. Throws if there is none.
template <class Rows>
int ColumnNamed(const Rows& rows, const char* name) {
  const int column_count = rows.numFields();
  for (int column = 0; name && column < column_count; ++column) {
    const char* const candidate = rows.fieldName(column);
    if (candidate && std::strcmp(candidate, name) == 0) return column;
  }
  RaiseSqlite(QXSQLITE_ERROR, "Invalid field name requested");
}

/// A value's text as the type of `if_null`, which stands in for a null text.
inline int ValueOr(const char* text, int if_null) { return text ? std::atoi(text) : if_null; }
inline double ValueOr(const char* text, double if_null) { return text ? std::atof(text) : if_null; }
inline const char* ValueOr(const char* text, const char* if_null) { return text ? text : if_null; }

}  // namespace qx::detail
