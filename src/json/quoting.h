#pragma once

#include <string>
#include <string_view>

namespace qx::detail {

/// Appends what the wide JsonDoubleQuote makes of UTF8ToUTF16(text), quotes included, without
/// building the wide text.
void AppendQuotedUTF8(std::string_view text, std::string& out);

}  // namespace qx::detail
