#pragma once

#include <cstddef>
#include <string_view>

namespace qx::detail {

/// The longest escaped form of one character: the two escapes of a surrogate pair.
inline constexpr size_t kLongestEscapedForm = sizeof(R"(\uD800\uDC00)") - 1;

/// Write the escaped form of `text` from `pos` on, without quotes, for as long as the longest form
/// still fits before `end`, and move `pos` past what they wrote. They return the end of the
/// output. WriteEscapedUTF8 escapes what the wide JsonDoubleQuote makes of UTF8ToUTF16(text),
/// without building the wide text; WriteEscapedBytes escapes each byte, as the narrow one does.
char* WriteEscapedUTF8(std::string_view text, size_t& pos, char* out, const char* end);
char* WriteEscapedBytes(std::string_view text, size_t& pos, char* out, const char* end);

}  // namespace qx::detail
