#pragma once

#include <functional>
#include <string>

#include "qxutil/db/sqlite_exception.h"

namespace qxtest {

/// The message of the SQLite3Exception that `action` throws, or "no failure".
inline std::string FailureOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const SQLite3Exception& failure) {
    return failure.errorMessage();
  }
  return "no failure";
}

/// The message of a failure that the classes find themselves.
inline std::string OwnFailure(const std::string& detail) {
  return "QXSQLITE_ERROR[1000]: " + detail;
}

}  // namespace qxtest

#define EXPECT_SQLITE_FAILURE(statement, message) \
  EXPECT_EQ(qxtest::FailureOf([&] { statement; }), message) << #statement
