#pragma once

#include <cstdint>
#include <ctime>
#include <optional>

namespace qx::detail {

/// Reads `text` into `out` as QXCommon::str2tm() documents. Returns the first character that the
/// format left over, or null if the text does not match.
const char* ParseTimeText(const char* text, const char* format, tm* out);

/// The instant that `text` names in a zone `offset` seconds east of UTC, with 0 in the fields that
/// it leaves out. Nothing if it does not match, or its date lies outside 1970 to 3000.
std::optional<int64_t> ParseInstant(const char* text, const char* format, int64_t offset);

}  // namespace qx::detail
