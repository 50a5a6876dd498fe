/*
 * Converts between a Value tree and a string that the caller owns and must keep alive, since just
 * its address is held. Reading uses json_string_, which both constructors set; writing uses
 * writable_string_, which the constructor from a const string does not set.
 */
#include "qxutil/json/json_string_value_serializer.h"

#include <utility>

#include "json/tree_writer.h"
#include "qxutil/json/json_reader.h"
#include "qxutil/json/json_writer.h"

JSONStringValueSerializer::JSONStringValueSerializer(std::string* json)
    : json_string_(json), writable_string_(json) {}

JSONStringValueSerializer::JSONStringValueSerializer(const std::string& json)
    : json_string_(&json) {}

bool JSONStringValueSerializer::Serialize(const qx::Value& root) {
  return SerializeInternal(root, /*omit_binary_values=*/false);
}

bool JSONStringValueSerializer::SerializeAndOmitBinaryValues(const qx::Value& root) {
  return SerializeInternal(root, /*omit_binary_values=*/true);
}

bool JSONStringValueSerializer::SerializeInternal(const qx::Value& root, bool omit_binary_values) {
  if (!writable_string_) return false;
  const int options = (omit_binary_values ? qx::JSONWriter::kOmitBinaryValues : 0) |
                      (pretty_print_ ? qx::JSONWriter::kPrettyPrint : 0);
  // The text is built aside and moved over at the end, so a failed write leaves the caller's
  // string as it was.
  std::string json;
  if (!qx::detail::WriteJson(root, options, json)) return false;
  *writable_string_ = std::move(json);
  return true;
}

qx::Value* JSONStringValueSerializer::Deserialize(int* error_code, std::string* error_message) {
  // Null here means that the pointer constructor was given null. The error arguments stay
  // untouched in that case.
  if (!json_string_) return nullptr;
  const int options = allow_trailing_comma_ ? qx::kJsonAllowTrailingComma : qx::kJsonNoOptions;
  return qx::JSONReader::ReadAndReturnError(*json_string_, options, error_code, error_message);
}
