#pragma once

#include <string>

#include "qxutil/json/values.h"

namespace qx::detail {

/// Replaces `json` as JSONWriter::WriteWithOptions does. False if the text is not the whole tree:
/// something was left out that `options` did not ask to omit, or the root itself was.
bool WriteJson(const Value& root, int options, std::string& json);

}  // namespace qx::detail
