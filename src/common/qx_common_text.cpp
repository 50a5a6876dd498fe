#include <algorithm>
#include <string_view>

#include "base/ascii.h"
#include "qxutil/base/windows.h"
#include "qxutil/common/qx_common.h"
#include "qxutil/strings/letter_case.h"
#include "strings/hex_codec.h"
#include "strings/replace.h"
#include "strings/trimmed.h"
#include "strings/view.h"

namespace qx {
namespace {

constexpr size_t kDigitsPerByte = 2;

std::string Trim(std::string_view text, std::string_view chars, bool any_of, TrimPositions ends) {
  if (any_of) return std::string(detail::Trimmed(text, ends, detail::IsOneOf<char>(chars)));
  if ((ends & TRIM_LEADING) && text.starts_with(chars)) text.remove_prefix(chars.size());
  if ((ends & TRIM_TRAILING) && text.ends_with(chars)) text.remove_suffix(chars.size());
  return std::string(text);
}

// Unlike detail::HexDigitValue() this has a value for every character.
int UncheckedDigitValue(char c) {
  constexpr int kLowerCaseBit = 'a' - 'A';
  return c < 'A' ? c - '0' : (c & ~kLowerCaseBit) - 'A' + 10;
}

char UncheckedByte(std::string_view hex) {
  if (hex.size() < kDigitsPerByte) return 0;
  return static_cast<char>(UncheckedDigitValue(hex[0]) * 16 + UncheckedDigitValue(hex[1]));
}

bool EndsLine(uint64_t byte_count, uint64_t per_line) {
  return per_line != 0 && byte_count % per_line == 0;
}

}  // namespace

bool QXCommon::matchPeriod(const std::string& text, const std::string& pattern) {
  if (text.empty()) return false;
  if (pattern.empty()) return true;

  std::string_view rest = text;
  for (const char wanted : pattern) {
    const size_t length = wanted == '*' ? std::min(rest.find('.'), rest.size())
                                        : static_cast<size_t>(rest.starts_with(wanted));
    if (length == 0) return false;
    rest.remove_prefix(length);
  }
  return rest.empty();
}

bool QXCommon::matchPeriod(const std::string& text, const std::vector<std::string>& patterns) {
  return std::ranges::any_of(
      patterns, [&](const std::string& pattern) { return matchPeriod(text, pattern); });
}

std::string QXCommon::trim(const std::string& text, const std::string& chars, bool any_of) {
  return Trim(text, chars, any_of, TRIM_ALL);
}

std::string QXCommon::trimleft(const std::string& text, const std::string& chars, bool any_of) {
  return Trim(text, chars, any_of, TRIM_LEADING);
}

std::string QXCommon::trimright(const std::string& text, const std::string& chars, bool any_of) {
  return Trim(text, chars, any_of, TRIM_TRAILING);
}

std::string QXCommon::upper(const std::string& text) { return MakeUpperString(text); }

std::string QXCommon::lower(const std::string& text) { return MakeLowerString(text); }

std::string QXCommon::replace(const std::string& text, const std::string& from,
                              const std::string& to) {
  std::string result = text;
  detail::ReplaceAll(result, from, to);
  return result;
}

std::string QXCommon::replace(const std::string& text,
                              const std::map<std::string, std::string>& pairs) {
  std::string result = text;
  for (const auto& [from, to] : pairs) detail::ReplaceAll(result, from, to);
  return result;
}

std::string QXCommon::outfill(const std::string& text, char fill, uint64_t width, bool fill_after) {
  if (text.size() >= width) return text;
  const std::string filling(width - text.size(), fill);
  return fill_after ? text + filling : filling + text;
}

bool QXCommon::isdigit(const std::string& text) {
  return !text.empty() && std::ranges::all_of(text, detail::IsAsciiDigit);
}

std::string QXCommon::getHostName() {
  constexpr int kHostNameCapacity = 256;
  char name[kHostNameCapacity] = {};
  return ::gethostname(name, kHostNameCapacity) == 0 ? name : "";
}

std::string QXCommon::bin2str(const void* data, uint64_t length, const std::string& separator,
                              uint64_t per_line) {
  std::string dump;
  if (!data) return dump;
  for (uint64_t i = 0; i < length; ++i) {
    const unsigned char byte = static_cast<const unsigned char*>(data)[i];
    detail::AppendHexByte(byte, detail::HexCase::kLower, dump);
    dump += separator;
    if (EndsLine(i + 1, per_line)) dump += '\n';
  }
  return dump;
}

std::string QXCommon::bin2str(const std::string& data, const std::string& separator,
                              uint64_t per_line) {
  return bin2str(data.data(), data.size(), separator, per_line);
}

std::string QXCommon::str2bin(const std::string& hex, const std::string& separator,
                              uint64_t per_line) {
  std::string bytes;
  for (size_t position = 0; position < hex.size();) {
    bytes += UncheckedByte(std::string_view(hex).substr(position));
    position += kDigitsPerByte + separator.size();
    if (EndsLine(bytes.size(), per_line)) ++position;
  }
  return bytes;
}

int QXCommon::str2bin(const char* hex, unsigned char* out, int capacity) {
  int count = 0;
  for (std::string_view rest = hex; count < capacity && rest.size() >= kDigitsPerByte;
       rest.remove_prefix(kDigitsPerByte)) {
    out[count++] = static_cast<unsigned char>(UncheckedByte(rest));
  }
  return count;
}

char QXCommon::x2c(const std::string& hex) { return UncheckedByte(hex); }

}  // namespace qx
