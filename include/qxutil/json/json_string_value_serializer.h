#pragma once

#include <string>

#include "qxutil/base/export.h"
#include "qxutil/json/value_serializer.h"

/// Keeps a tree as JSON text in the caller's string, which is not copied and must outlive it.
class QX_API JSONStringValueSerializer : public qx::ValueSerializer {
 public:
  /// Reads and writes `*json`. With a null pointer both fail, and no reason is stored.
  explicit JSONStringValueSerializer(std::string* json);

  /// Only reads: writing fails.
  explicit JSONStringValueSerializer(const std::string& json);

  /// False, with the string untouched, if the tree holds a binary value.
  bool Serialize(const qx::Value& root) override;

  /// Leaves binary values out instead. False, with the string untouched, if the root is one.
  bool SerializeAndOmitBinaryValues(const qx::Value& root);

  /// The codes and messages are those of qx::JSONReader::ReadAndReturnError.
  qx::Value* Deserialize(int* error_code, std::string* error_message) override;

  /// Whether to write as qx::JSONWriter::kPrettyPrint does. Off at first.
  void set_pretty_print(bool pretty_print) { pretty_print_ = pretty_print; }
  bool pretty_print() const { return pretty_print_; }

  /// Whether [1,] and {"a":1,} are read. Off at first.
  void set_allow_trailing_comma(bool allow) { allow_trailing_comma_ = allow; }

 private:
  bool SerializeInternal(const qx::Value& root, bool omit_binary_values);

  const std::string* json_string_;
  std::string* writable_string_ = nullptr;
  bool pretty_print_ = false;
  bool allow_trailing_comma_ = false;
};
