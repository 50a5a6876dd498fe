/*
 * Writes a Value tree as JSON text through detail::WriteJson, into a string or, pretty-printed,
 * into a stream.
 */
#include "qxutil/json/json_writer.h"

#include <ostream>

#include "json/tree_writer.h"
#include "qxutil/base/logging.h"

namespace qx {

const char* const JSONWriter::kEmptyArray = "[]";

void JSONWriter::Write(const Value* root, std::string* json) {
  WriteWithOptions(root, /*options=*/0, json);
}

void JSONWriter::WriteWithOptions(const Value* root, int options, std::string* json) {
  DCHECK(json);
  if (!json) return;
  DCHECK(root);
  if (root) {
    detail::WriteJson(*root, options, *json);
  } else {
    // Without this, a null root would leave earlier text in the string, which could pass for the
    // result.
    json->clear();
  }
}

std::ostream& operator<<(std::ostream& stream, const Value& value) {
  std::string json;
  JSONWriter::WriteWithOptions(&value, JSONWriter::kPrettyPrint, &json);
  return stream << json;
}

}  // namespace qx
