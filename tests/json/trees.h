#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "qxutil/json/json_reader.h"
#include "qxutil/json/json_writer.h"

namespace qxtest {

using OwnedValue = std::unique_ptr<qx::Value>;

/// The tree of well-formed `json`, whose root is a `Kind`.
template <class Kind = qx::Value>
std::unique_ptr<Kind> Tree(std::string_view json) {
  auto* const root = dynamic_cast<Kind*>(qx::JSONReader::Read(json));
  if (!root) throw std::invalid_argument("Not the expected JSON: " + std::string(json));
  return std::unique_ptr<Kind>(root);
}

inline std::string Text(const qx::Value& root, int options = 0) {
  std::string json = "replaced";
  qx::JSONWriter::WriteWithOptions(&root, options, &json);
  return json;
}

/// The text of a reader's result, which it deletes, or "failed".
inline std::string Outcome(qx::Value* result) {
  const OwnedValue root(result);
  return root ? Text(*root) : "failed";
}

inline qx::BinaryValue* NewBinary(std::string_view bytes = "bytes") {
  return qx::BinaryValue::CreateWithCopiedBuffer(bytes.data(), bytes.size());
}

}  // namespace qxtest
