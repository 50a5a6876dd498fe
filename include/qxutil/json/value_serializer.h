#pragma once

#include <string>

#include "qxutil/base/export.h"
#include "qxutil/json/values.h"

namespace qx {

/// A place that stores one tree of values and gives it back. One thread at a time may use it.
class QX_API ValueSerializer {
 public:
  virtual ~ValueSerializer();

  /// Replaces what is stored. False if that fails.
  virtual bool Serialize(const Value& root) = 0;

  /// The stored tree, which the caller owns, or null. On failure, and only then, the reason goes to
  /// those of the two pointers that are not null.
  virtual Value* Deserialize(int* error_code, std::string* error_message) = 0;
};

}  // namespace qx
