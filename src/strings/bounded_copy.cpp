/*
 * Copies or cuts text to a given size. The copying functions end in CopyTerminated, which writes a
 * NUL whenever the target has any room. The narrow McpyStr_s first shortens its text to whole
 * double-byte characters, and TruncateUTF8ToByteSize does the like for UTF-8.
 */
#include "qxutil/strings/bounded_copy.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "qxutil/base/logging.h"
#include "strings/double_byte.h"
#include "strings/unicode.h"
#include "strings/view.h"

namespace qx {
namespace {

// Returns the length of `src`.
template <class Char>
size_t CopyTerminated(Char* dst, size_t dst_size, detail::View<Char> src) {
  if (dst_size > 0) {
    // "hello" into 4 units copies "hel" and returns 5. A result of dst_size or more thus tells the
    // caller that text was cut.
    const size_t length = std::min(src.size(), dst_size - 1);
    // move, unlike copy, allows the two buffers to overlap.
    std::char_traits<Char>::move(dst, src.data(), length);
    dst[length] = Char();
  }
  return src.size();
}

// The length of `text` without whatever follows its last valid character.
size_t EndOfLastCharacter(std::string_view text) {
  // Tries each byte from the back as the start of a character. For "a" followed by E4 B8, both of
  // these fail as an incomplete sequence, then 'a' succeeds and the result is 1.
  for (size_t start = text.size(); start-- > 0;) {
    size_t end = start;
    if (detail::IsValidCharacter(detail::ReadUTF8CodePoint(text, end))) return end;
  }
  return 0;
}

}  // namespace

size_t strlcpy(char* dst, const char* src, size_t dst_size) {
  return CopyTerminated(dst, dst_size, src);
}

size_t wcslcpy(wchar_t* dst, const wchar_t* src, size_t dst_size) {
  return CopyTerminated(dst, dst_size, src);
}

void McpyStr_s(char* dst, const int& dst_size, const char* src, const int& src_len) {
  // In these cases `dst` is left as it was, without even a NUL.
  if (!dst || !src || dst_size < 1) return;
  const std::string_view text(src, std::max(src_len, 0));
  CopyTerminated(dst, dst_size, detail::TruncateDoubleByteText(text, dst_size - 1));
}

void McpyStr_s(wchar_t* dst, int dst_size, const wchar_t* src, int src_len) {
  if (!dst || !src || dst_size < 1) return;
  CopyTerminated(dst, dst_size, std::wstring_view(src, std::max(src_len, 0)));
}

void TruncateUTF8ToByteSize(const std::string& input, size_t byte_size, std::string* output) {
  DCHECK(output);
  if (!output) return;
  // An equal size goes on below, where an incomplete character at the end of the input is dropped.
  if (byte_size > input.size()) {
    *output = input;
    return;
  }

  DCHECK_OP_AS(byte_size, <=, size_t{INT32_MAX}, "byte_size <= static_cast<uint32>(kint32max)");
  output->assign(input, 0, EndOfLastCharacter(std::string_view(input).substr(0, byte_size)));
}

}  // namespace qx

namespace fw::convert_util {

void McpyStr_s(char* dst, const int& dst_size, const char* src, const int& src_len) {
  qx::McpyStr_s(dst, dst_size, src, src_len);
}

}  // namespace fw::convert_util
