#include "qxutil/strings/url_encoding.h"

#include <optional>
#include <string_view>

#include "base/ascii.h"
#include "qxutil/strings/code_pages.h"
#include "qxutil/strings/utf_conversions.h"
#include "strings/hex_codec.h"

namespace qx {
namespace {

bool IsUnreserved(char c) {
  return detail::IsAsciiAlphanumeric(c) || c == '-' || c == '_' || c == '.' || c == '~';
}

std::string PercentEncode(std::string_view bytes) {
  std::string encoded;
  encoded.reserve(bytes.size());
  for (const char c : bytes) {
    if (IsUnreserved(c)) {
      encoded += c;
    } else {
      encoded += '%';
      detail::AppendHexByte(c, detail::HexCase::kUpper, encoded);
    }
  }
  return encoded;
}

}  // namespace

std::wstring UrlEncodeToUnicode(const std::string& bytes) {
  return ASCIIToWide(PercentEncode(bytes));
}

}  // namespace qx

namespace fw::convert_util {

std::string UrlEncode(const char* text) { return qx::PercentEncode(text); }

std::wstring UrlEncodeToUnicode(const char* text) { return qx::UrlEncodeToUnicode(text); }

std::string UrlDecode(const std::string& text) {
  constexpr size_t kEscapeSize = 3;
  std::string bytes;
  bytes.reserve(text.size());
  for (std::string_view rest = text; !rest.empty();) {
    const std::optional<char> escaped =
        rest.front() == '%' ? qx::detail::ReadHexByte(rest.substr(1)) : std::nullopt;
    bytes += escaped.value_or(rest.front());
    rest.remove_prefix(escaped ? kEscapeSize : 1);
  }
  return bytes;
}

std::wstring UrlDecodeToUnicode(const std::wstring& text) {
  return ANSI2Unicode(UrlDecode(Unicode2ANSI(text)));
}

}  // namespace fw::convert_util
