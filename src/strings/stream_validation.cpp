/*
 * Checks whether a buffer is well-formed GB2312, GBK, Big5 or UTF-8, going by byte ranges and
 * sequence lengths and not by whether each code is assigned to a character. The three double-byte
 * checks share one loop and differ in the lead and trail ranges they give it. An empty buffer
 * passes all of the checks.
 */
#include "qxutil/strings/stream_validation.h"

#include <algorithm>
#include <climits>
#include <initializer_list>
#include <string_view>

#include "strings/double_byte.h"
#include "strings/unicode.h"

namespace qx {
namespace {

using detail::ByteRange;

std::string_view ViewOf(const void* data, unsigned int length) {
  return {static_cast<const char*>(data), length};
}

// True if `text` is made of ASCII and of pairs of one of `leads` and a byte in any of `trails`.
bool IsValidDoubleByteText(std::string_view text, ByteRange leads,
                           std::initializer_list<ByteRange> trails) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (detail::DoubleByteCharacterSize(text[i]) == 1) continue;
    // Moves on to the trail byte, and the loop's own increment then steps past it. A lead byte
    // that ends the text is refused before anything is read behind it.
    if (!leads.Contains(text[i]) || ++i == text.size()) return false;
    const auto has_trail = [&](ByteRange range) { return range.Contains(text[i]); };
    if (std::ranges::none_of(trails, has_trail)) return false;
  }
  return true;
}

}  // namespace

bool ValidateGB2312Stream(const void* data, unsigned int length) {
  constexpr ByteRange kLeads{0xA1, 0xE7};
  return IsValidDoubleByteText(ViewOf(data, length), kLeads, {detail::kGb2312TrailBytes});
}

bool ValidateGBKStream(const void* data, unsigned int length) {
  constexpr ByteRange kTrails{0x40, 0xFE};
  return IsValidDoubleByteText(ViewOf(data, length), detail::kGbkLeadBytes, {kTrails});
}

bool ValidateBIG5Stream(const void* data, unsigned int length) {
  constexpr ByteRange kLeads{0xA1, 0xF9};
  constexpr ByteRange kHighTrails{0xA1, 0xFE};
  return IsValidDoubleByteText(ViewOf(data, length), kLeads,
                               {detail::kAsciiTrailBytes, kHighTrails});
}

bool ValidateUTF8Stream(const void* data, unsigned int length) {
  for (std::string_view rest = ViewOf(data, length); !rest.empty();) {
    const size_t size = detail::UTF8SequenceLength(rest.front());
    // A length of 0 marks a byte that starts no sequence, and would keep the loop from advancing.
    // The second test is needed because substr() would shorten a cut-off sequence silently and let
    // it pass.
    if (size == 0 || size > rest.size()) return false;
    if (!std::ranges::all_of(rest.substr(1, size - 1), detail::IsUTF8Continuation)) return false;
    rest.remove_prefix(size);
  }
  return true;
}

void UTF8CreateLengthTable(unsigned int table[256]) {
  // The counter is an int because an unsigned char could never exceed UCHAR_MAX, and the loop
  // would not end.
  for (int byte = 0; byte <= UCHAR_MAX; ++byte) table[byte] = detail::UTF8SequenceLength(byte);
}

}  // namespace qx

namespace fw::string_util {

bool ValidateGB2312Stream(const void* data, unsigned int length) {
  return qx::ValidateGB2312Stream(data, length);
}

bool ValidateGBKStream(const void* data, unsigned int length) {
  return qx::ValidateGBKStream(data, length);
}

bool ValidateBIG5Stream(const void* data, unsigned int length) {
  return qx::ValidateBIG5Stream(data, length);
}

bool ValidateUTF8Stream(const void* data, unsigned int length) {
  return qx::ValidateUTF8Stream(data, length);
}

void UTF8CreateLengthTable(unsigned int table[256]) { qx::UTF8CreateLengthTable(table); }

}  // namespace fw::string_util
