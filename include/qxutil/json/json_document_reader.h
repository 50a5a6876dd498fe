#pragma once

#include <string>

#include "qxutil/base/export.h"
#include "qxutil/json/values.h"

namespace qx {

/// The older reader, which decides what the framework calls valid JSON. It reports no reason for a
/// failure, and its language differs from JSONReader's in these points:
///
///  - The root is a dictionary or a list.
///  - A NUL byte where a token would begin ends the text.
///  - All of the text before its first NUL must pass IsStringUTF8, comments included.
///  - Values nest up to 100 deep, and a scalar counts as a level.
///  - \xHH is that byte, also above 0x7F.
class QX_API JSONDocumentReader {
 public:
  /// The root, which the caller owns, or null. Any number of threads may call it at once.
  static Value* Read(const std::string& json, bool allow_trailing_comma);
};

}  // namespace qx
