/*
 * Converts between the system's ANSI code page, UTF-8 and UTF-16, and escapes a chosen character.
 * The functions with "gbk" in their names use CP_ACP, so they handle GBK only where that is the
 * system's code page. They stop at the first NUL, while the four built on the Sys functions
 * convert the whole text.
 */
#include "qxutil/strings/encoder.h"

#include "qxutil/base/windows.h"
#include "qxutil/strings/code_pages.h"
#include "strings/code_page.h"
#include "strings/double_byte.h"

namespace qx {

// These stop at the first NUL, and convert as NUL-terminated text, which loses nothing after a
// sequence that is cut short.
std::string QXEncoder::gbk2utf8(const std::string& ansi, int) {
  return detail::ConvertTerminated(ansi.c_str(), CP_ACP, CP_UTF8);
}

std::string QXEncoder::utf82gbk(const std::string& utf8, int) {
  return detail::ConvertTerminated(utf8.c_str(), CP_UTF8, CP_ACP);
}

std::wstring QXEncoder::gbk2wide(const std::string& ansi) {
  return detail::DecodeTerminated(ansi.c_str(), CP_ACP);
}

std::string QXEncoder::wide2gbk(const std::wstring& wide) {
  // EncodeCodePage itself would go past a NUL; c_str() is what ends the text there.
  return detail::EncodeCodePage(wide.c_str(), CP_ACP);
}

void QXEncoder::gbk2utf8(const std::string& ansi, std::vector<std::string>& characters, int) {
  // `ansi` may be an element of `characters`, which moves as the vector grows.
  const std::string text = ansi;
  for (size_t pos = 0; pos < text.size();) {
    const size_t size = detail::DoubleByteCharacterSize(text[pos]);
    // If a lead byte is the last byte, substr gives just that one, and the step of 2 still ends
    // the loop.
    const std::string character = text.substr(pos, size);
    characters.push_back(size == 1 ? character : gbk2utf8(character));
    pos += size;
  }
}

std::wstring QXEncoder::mb2wide(const std::string& ansi) { return SysNativeMBToWide(ansi); }
std::string QXEncoder::wide2mb(const std::wstring& wide) { return SysWideToNativeMB(wide); }
std::wstring QXEncoder::utf82wide(const std::string& utf8) { return SysUTF8ToWide(utf8); }
std::string QXEncoder::wide2utf8(const std::wstring& wide) { return SysWideToUTF8(wide); }

// With special ',', escape '%' and code 'c', "a,b%" becomes "a%cb%%", which no longer contains the
// special character. `code` must differ from `escape`, or transFrom would read a doubled escape as
// the special character.
std::string QXEncoder::transTo(const std::string& text, char special, char escape, char code) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    if (c == special || c == escape) escaped += escape;
    escaped += c == special ? code : c;
  }
  return escaped;
}

std::string QXEncoder::transFrom(const std::string& text, char special, char escape, char code) {
  std::string plain;
  plain.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == escape && i + 1 < text.size()) {
      // Consumes the character after the escape whatever it is: "%c" gives ',', and "%%" gives
      // '%', but so does "%x". An escape at the very end is copied as it stands.
      plain += text[++i] == code ? special : escape;
    } else {
      plain += text[i];
    }
  }
  return plain;
}

}  // namespace qx
