#include "qxutil/strings/utf_conversions.h"

#include <string_view>
#include <utility>

#include "base/ascii.h"
#include "qxutil/base/logging.h"
#include "qxutil/strings/character_set.h"
#include "strings/unicode.h"

namespace qx {
namespace {

// ASCII is copied this many units at a time, in loops that the compiler turns into vector code.
constexpr size_t kAsciiBlockSize = 16;
static_assert(kAsciiBlockSize >= detail::kMaxUnitsPerCodePoint);

// Output is gathered on the stack and appended in chunks, which spares a capacity test a character.
constexpr size_t kChunkSize = 1024;

char32_t Read(std::string_view text, size_t& pos) { return detail::ReadUTF8CodePoint(text, pos); }
char32_t Read(std::wstring_view text, size_t& pos) { return detail::ReadUTF16CodePoint(text, pos); }
char* Write(char32_t c, char* out) { return detail::WriteUTF8CodePoint(c, out); }
wchar_t* Write(char32_t c, wchar_t* out) { return detail::WriteUTF16CodePoint(c, out); }

// A text that begins with ASCII is taken to be all ASCII, any other to be East Asian.
size_t GuessConvertedSize(std::string_view utf8) {
  return detail::IsAscii(utf8.front()) ? utf8.size() : utf8.size() / 2;
}

size_t GuessConvertedSize(std::wstring_view utf16) {
  return detail::IsAscii(utf16.front()) ? utf16.size() : utf16.size() * 3;
}

template <class Char>
bool HasAsciiBlockAt(std::basic_string_view<Char> text, size_t pos) {
  if (!detail::IsAscii(text[pos]) || text.size() - pos < kAsciiBlockSize) return false;
  const Char* const block = text.data() + pos;
  Char all_bits = 0;
  for (size_t i = 0; i < kAsciiBlockSize; ++i) all_bits |= block[i];
  return detail::IsAscii(all_bits);
}

template <class From, class To>
bool Transcode(std::basic_string_view<From> text, std::basic_string<To>* output) {
  std::basic_string<To> result;
  if (!text.empty()) result.reserve(GuessConvertedSize(text));

  bool well_formed = true;
  for (size_t pos = 0; pos < text.size();) {
    To chunk[kChunkSize + kAsciiBlockSize];
    To* out = chunk;
    while (pos < text.size() && out < chunk + kChunkSize) {
      if (HasAsciiBlockAt(text, pos)) {
        const From* const block = text.data() + pos;
        for (size_t i = 0; i < kAsciiBlockSize; ++i) out[i] = static_cast<To>(block[i]);
        pos += kAsciiBlockSize;
        out += kAsciiBlockSize;
        continue;
      }
      char32_t c = Read(text, pos);
      if (c == detail::kInvalidCodePoint) {
        c = detail::kReplacementCharacter;
        well_formed = false;
      }
      out = Write(c, out);
    }
    result.append(chunk, out - chunk);
  }
  *output = std::move(result);
  return well_formed;
}

}  // namespace

bool UTF8ToWide(const char* source, size_t length, std::wstring* output) {
  return Transcode(std::string_view(source, length), output);
}

bool WideToUTF8(const wchar_t* source, size_t length, std::string* output) {
  return Transcode(std::wstring_view(source, length), output);
}

std::wstring UTF8ToWide(StringPiece utf8) {
  std::wstring wide;
  UTF8ToWide(utf8.data(), utf8.size(), &wide);
  return wide;
}

std::string WideToUTF8(const std::wstring& wide) {
  std::string utf8;
  WideToUTF8(wide.data(), wide.size(), &utf8);
  return utf8;
}

bool UTF8ToUTF16(const char* source, size_t length, string16* output) {
  return UTF8ToWide(source, length, output);
}

bool UTF16ToUTF8(const wchar_t* source, size_t length, std::string* output) {
  return WideToUTF8(source, length, output);
}

string16 UTF8ToUTF16(StringPiece utf8) { return UTF8ToWide(utf8); }
std::string UTF16ToUTF8(const string16& utf16) { return WideToUTF8(utf16); }

string16 WideToUTF16(const std::wstring& wide) { return wide; }
std::wstring UTF16ToWide(const string16& utf16) { return utf16; }

bool WideToUTF16(const wchar_t* source, size_t length, string16* output) {
  output->assign(source, length);
  return true;
}

bool UTF16ToWide(const wchar_t* source, size_t length, std::wstring* output) {
  return WideToUTF16(source, length, output);
}

std::wstring ASCIIToWide(StringPiece ascii) {
  DCHECK(IsStringASCII(ascii)) << ascii;
  return std::wstring(ascii.begin(), ascii.end());
}

string16 ASCIIToUTF16(StringPiece ascii) { return ASCIIToWide(ascii); }

}  // namespace qx
