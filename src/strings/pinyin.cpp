#include "qxutil/strings/pinyin.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "base/ascii.h"
#include "strings/double_byte.h"
#include "strings/pinyin_table.h"

namespace qx {
namespace {

constexpr char kNoInitial = '?';
constexpr size_t kMaxInitials = 5;

// The row of GB2312 that repeats ASCII in full width, with the high bit set.
constexpr unsigned char kFullWidthAsciiLead = 0xA3;
constexpr detail::ByteRange kLevel2Leads{0xD8, 0xF7};

// Level-1 characters are in pinyin order, so each letter is one run of codes.
struct LetterRun {
  uint16_t first_code;
  char letter;
};

constexpr LetterRun kLevel1Runs[] = {
    {0xB0A1, 'A'}, {0xB0C5, 'B'}, {0xB2C1, 'C'}, {0xB4EE, 'D'}, {0xB6EA, 'E'}, {0xB7A2, 'F'},
    {0xB8C1, 'G'}, {0xB9FE, 'H'}, {0xBBF7, 'J'}, {0xBFA6, 'K'}, {0xC0AC, 'L'}, {0xC2E8, 'M'},
    {0xC4C3, 'N'}, {0xC5B6, 'O'}, {0xC5BE, 'P'}, {0xC6DA, 'Q'}, {0xC8BB, 'R'}, {0xC8F6, 'S'},
    {0xCBFA, 'T'}, {0xCDDA, 'W'}, {0xCEF4, 'X'}, {0xD1B9, 'Y'}, {0xD4D1, 'Z'},
};

char InitialOfPair(unsigned char lead, unsigned char trail) {
  // What GBK adds to GB2312 is in no order that tells its reading.
  if (trail < detail::kGb2312TrailBytes.first || lead > kLevel2Leads.last) return kNoInitial;

  if (kLevel2Leads.Contains(lead)) {
    if (!detail::kGb2312TrailBytes.Contains(trail)) return kNoInitial;
    return detail::kLevel2Initials[lead - kLevel2Leads.first]
                                  [trail - detail::kGb2312TrailBytes.first];
  }
  if (lead == kFullWidthAsciiLead) {
    const char ascii = static_cast<char>(trail & 0x7F);
    return detail::IsAsciiAlphanumeric(ascii) ? ascii : kNoInitial;
  }
  // Every other code takes the letter of the level-1 run that it falls in, trail byte 0xFF too.
  const auto* const next_run =
      std::ranges::upper_bound(kLevel1Runs, lead << 8 | trail, {}, &LetterRun::first_code);
  return next_run == std::begin(kLevel1Runs) ? kNoInitial : std::prev(next_run)->letter;
}

struct Initial {
  char letter;  // 0 at the end of the text.
  size_t character_size;
};

Initial ReadInitial(const char* text) {
  if (detail::DoubleByteCharacterSize(text[0]) == 1) return {text[0], 1};
  if (text[1] == '\0') return {};
  return {InitialOfPair(text[0], text[1]), 2};
}

}  // namespace

char GetCharBinary(unsigned char* text, unsigned char*& next) {
  const Initial initial = ReadInitial(reinterpret_cast<const char*>(text));
  next = initial.letter != '\0' ? text + initial.character_size : nullptr;
  return initial.letter;
}

char* GetNamePY(const char* text, char* out) {
  if (!text) return out;
  for (size_t count = 0; count < kMaxInitials;) {
    const Initial initial = ReadInitial(text);
    if (initial.letter == '\0') break;
    if (initial.letter != ' ') out[count++] = detail::ToAsciiUpper(initial.letter);
    text += initial.character_size;
  }
  return out;
}

}  // namespace qx

namespace fw::convert_util {

char* GetNamePY(const char* text, char* out) { return qx::GetNamePY(text, out); }

}  // namespace fw::convert_util
