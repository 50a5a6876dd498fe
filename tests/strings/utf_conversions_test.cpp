/*
 * Checks the conversions between UTF-8 and UTF-16 on valid text, on bad sequences and on mutated
 * samples. The functions with an output parameter return whether the input was well-formed, and
 * they fill the output either way, with U+FFFD for what they could not read. The mutation tests
 * use that: they convert there and back, and the text may come back equal only if the first call
 * returned true.
 */
#include "qxutil/strings/utf_conversions.h"

#include <gtest/gtest.h>

#include <string>

#include "qxutil/base/windows.h"
#include "qxutil/strings/code_pages.h"
#include "support/mutation.h"

namespace qx {
namespace {

using namespace std::string_literals;

TEST(UtfConversions, WellFormedTextGoesBothWays) {
  const std::pair<std::string, std::wstring> rows[] = {
      {"", L""},
      {"a\0b"s, L"a\0b"s},
      {"a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", L"a\x00E9\x20AC\xD83D\xDE00"},
      {"\xEF\xBF\xBE\xEF\xBF\xBD", L"\xFFFE\xFFFD"},
  };
  for (const auto& [utf8, utf16] : rows) {
    std::wstring wide = L"old";
    std::string narrow = "old";
    EXPECT_TRUE(UTF8ToUTF16(utf8.data(), utf8.size(), &wide)) << utf8;
    EXPECT_TRUE(UTF16ToUTF8(utf16.data(), utf16.size(), &narrow)) << utf8;
    EXPECT_EQ(wide, utf16);
    EXPECT_EQ(narrow, utf8);
    EXPECT_EQ(UTF8ToUTF16(utf8), utf16);
    EXPECT_EQ(UTF16ToUTF8(utf16), utf8);
  }
}

TEST(UtfConversions, EveryCodePointMatchesTheSystem) {
  std::wstring wide;
  for (unsigned unit = 0; unit <= 0xFFFF; ++unit) {
    // Low surrogates occur only behind a high one, in the loop below, which pairs each of the 1024
    // high units with each of the 1024 low ones.
    if (IS_LOW_SURROGATE(unit)) continue;
    if (!IS_HIGH_SURROGATE(unit)) {
      // ASCII runs of changing length meet the block copy at every offset.
      wide.append(1, unit).append(unit % 37, L'x');
      continue;
    }
    for (wchar_t low = LOW_SURROGATE_START; low <= LOW_SURROGATE_END; ++low) {
      wide.append(1, unit).append(1, low);
    }
  }
  const std::string utf8 = SysWideToUTF8(wide);
  // Comparing inside EXPECT_TRUE keeps a failure from printing strings of several megabytes.
  EXPECT_TRUE(WideToUTF8(wide) == utf8);
  EXPECT_TRUE(UTF8ToWide(utf8) == wide);
}

// A sequence ends before a byte that cannot continue it, so "\xE2\x82\xC3\xA9" still yields its é.
// Overlong forms, surrogates and values above U+10FFFF are consumed whole: E0 9F BF would be
// U+07FF in three bytes and gives one replacement. The old five-byte and six-byte forms count as
// one sequence too, while the spare 80 after C0 80 gets its own.
TEST(UtfConversions, EachBadUtf8SequenceBecomesOneReplacement) {
  const std::pair<std::string, std::wstring> rows[] = {
      {"\x80", L"\uFFFD"},
      {"\xFE\x80\xFF", L"\uFFFD\uFFFD\uFFFD"},
      {"\xC3(", L"\uFFFD("},
      {"\xE2\x82", L"\uFFFD"},
      {"\xE2\x82\xC3\xA9", L"\uFFFD\u00E9"},
      {"\xC1\xBF", L"\uFFFD"},
      {"\xE0\x9F\xBF", L"\uFFFD"},
      {"\xF0\x8F\xBF\xBF", L"\uFFFD"},
      {"\xC0\x80\x80", L"\uFFFD\uFFFD"},
      {"\xED\xA0\x80", L"\uFFFD"},
      {"\xF4\x90\x80\x80", L"\uFFFD"},
      {"\xF8\x80\x90\x80\x80z", L"\uFFFDz"},
      {"\xFD\xBF\xBF\xBF\xBF\xBFz", L"\uFFFDz"},
  };
  for (const auto& [utf8, expected] : rows) {
    SCOPED_TRACE(testing::PrintToString(utf8));
    std::wstring wide;
    EXPECT_FALSE(UTF8ToWide(utf8.data(), utf8.size(), &wide));
    EXPECT_EQ(wide, expected);
  }
}

TEST(UtfConversions, EachUnpairedSurrogateBecomesOneReplacement) {
  const std::pair<std::wstring, std::string> rows[] = {
      {L"\xD800z", "\uFFFDz"},
      {L"z\xD800", "z\uFFFD"},
      {L"\xDC00\xDC00", "\uFFFD\uFFFD"},
      {L"\xD83D\xD83D\xDE00", "\uFFFD\U0001F600"},
  };
  for (const auto& [wide, expected] : rows) {
    std::string utf8;
    EXPECT_FALSE(WideToUTF8(wide.data(), wide.size(), &utf8)) << expected;
    EXPECT_EQ(utf8, expected);
  }
}

// Both sides have 16-bit units, so a lone surrogate and an embedded zero are copied, not repaired.
TEST(UtfConversions, CopiesKeepEveryUnit) {
  const std::wstring text = L"a\0\xD800"s;
  EXPECT_EQ(UTF16ToWide(WideToUTF16(text)), text);
  std::wstring copy = L"old";
  EXPECT_TRUE(UTF16ToWide(text.data(), text.size(), &copy));
  EXPECT_EQ(copy, text);
  EXPECT_EQ(ASCIIToUTF16("a\0~"s), L"a\0~"s);
}

// The flag must say whether the text came through unchanged, and the result is always well-formed.
TEST(UtfConversions, MutatedUtf8IsRepaired) {
  qxtest::ForEachMutation({"é中😀 and a run of more than sixteen letters"},
                          [](std::string_view input) {
                            std::wstring wide;
                            std::string back;
                            const bool well_formed = UTF8ToWide(input.data(), input.size(), &wide);
                            EXPECT_TRUE(WideToUTF8(wide.data(), wide.size(), &back));
                            EXPECT_EQ(back == input, well_formed);
                          });
}

TEST(UtfConversions, MutatedUtf16IsRepaired) {
  // Surrogate pairs stand at the start, in the middle and at the end, so a mutation can split one
  // at either edge.
  const std::wstring sample = L"😀é中😀 and a run of more than sixteen letters😀";
  const std::string bytes(reinterpret_cast<const char*>(sample.data()), 2 * sample.size());
  qxtest::GuardedBuffer buffer;
  qxtest::ForEachMutation({bytes}, [&](std::string_view mutated) {
    const std::wstring_view input = buffer.PlaceWide(mutated);
    std::string utf8;
    std::wstring back;
    const bool well_formed = WideToUTF8(input.data(), input.size(), &utf8);
    EXPECT_TRUE(UTF8ToWide(utf8.data(), utf8.size(), &back));
    EXPECT_EQ(back == input, well_formed);
  });
}

}  // namespace
}  // namespace qx
