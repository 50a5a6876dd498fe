/*
 * Tests what kind of characters a text consists of, and narrows wide text unit by unit without any
 * code page.
 */
#include "qxutil/strings/character_set.h"

#include <algorithm>

#include "base/ascii.h"
#include "strings/unicode.h"
#include "strings/view.h"

namespace qx {

bool IsStringASCII(StringPiece text) { return std::ranges::all_of(text, detail::IsAscii); }

bool IsStringASCII(const std::wstring& text) { return std::ranges::all_of(text, detail::IsAscii); }

// Each read moves `pos` past what it has read. An empty text passes.
bool IsStringUTF8(const std::string& text) {
  for (size_t pos = 0; pos < text.size();) {
    if (!detail::IsValidCharacter(detail::ReadUTF8CodePoint(text, pos))) return false;
  }
  return true;
}

std::string WideToASCII(const std::wstring& text) {
  std::string bytes(text.size(), '\0');
  // Keeps only the low byte, so U+4E2D turns into 0x2D, a '-'. Callers who care must test the text
  // first, as WideToLatin1 does.
  std::ranges::transform(text, bytes.begin(), [](wchar_t unit) { return static_cast<char>(unit); });
  return bytes;
}

std::string UTF16ToASCII(const string16& text) { return WideToASCII(text); }

// If one unit does not fit, the output is emptied, not left alone.
bool WideToLatin1(const std::wstring& text, std::string* output) {
  constexpr wchar_t kLastLatin1 = 0xFF;
  const bool fits = std::ranges::all_of(text, [](wchar_t unit) { return unit <= kLastLatin1; });
  *output = fits ? WideToASCII(text) : std::string();
  return fits;
}

}  // namespace qx

namespace fw::string_util {

using qx::detail::IsAsciiDigit;
using qx::detail::UntilNul;

// Looks at the first character only.
bool IsDigitChar(const char* text) { return text && IsAsciiDigit(*text); }

bool IsDigitChar(const wchar_t* text) { return text && IsAsciiDigit(*text); }

// all_of is true for no characters, so an empty string counts as digits.
bool IsDigitString(const std::string& text) {
  return std::ranges::all_of(UntilNul(text), IsAsciiDigit);
}

bool IsDigitString(const std::wstring& text) {
  return std::ranges::all_of(UntilNul(text), IsAsciiDigit);
}

}  // namespace fw::string_util
