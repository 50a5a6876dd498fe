#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace qx::detail {

/// The text that QXCommon::tm2str() documents.
std::string FormatTimeText(const tm& fields, std::string_view format);

/// The same for an instant in a zone `offset` seconds east of UTC; empty if ToFields() refuses it.
std::string FormatInstant(int64_t instant, std::string_view format, int64_t offset);

}  // namespace qx::detail
