#pragma once

#include <iosfwd>
#include <string>

#include "qxutil/base/export.h"
#include "qxutil/json/values.h"

namespace qx {

/// Turns a tree of values into JSON text, which is all ASCII: strings are escaped as the wide
/// JsonDoubleQuote does it. A double is written in the shortest form that reads back as the same
/// double ("1.0", "0.5", "1e+06"). Any number of threads may write at once.
class QX_API JSONWriter {
 public:
  /// The bits of `options`.
  enum Options {
    /// Escapes each byte of a string value's UTF-8, as the narrow JsonDoubleQuote does. Keys are
    /// not affected. Text outside ASCII then does NOT read back as it was.
    kEscapeBytes = 1,
    /// Binary values are expected: leaving them out fails no DCHECK.
    kOmitBinaryValues = 2,
    /// Writes 3.0 as 3, for every whole number that fits a signed 64-bit integer.
    kWholeDoublesAsIntegers = 4,
    /// A line for each key, indented by three spaces a level; lists stay on their line, as
    /// "[ 1, 2 ]". Every line ends with CR LF, the last one too.
    kPrettyPrint = 8,
  };

  /// "[]"
  static const char* const kEmptyArray;

  /// Replaces `*json` with the text of `root`. A binary value fails a DCHECK and is left out, with
  /// its key and its comma; so a binary root gives no value at all.
  static void Write(const Value* root, std::string* json);
  static void WriteWithOptions(const Value* root, int options, std::string* json);
};

/// Writes the value as kPrettyPrint does.
QX_API std::ostream& operator<<(std::ostream& stream, const Value& value);

}  // namespace qx
