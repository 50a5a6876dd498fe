/*
 * Trims text at one end or both and checks what is left together with what the call returns.
 * TrimWhitespace reports the ends it changed, TrimString whether it removed anything, and the
 * StringTrim functions give the trimmed text. Given a string object, those edit it in place, so
 * the tests assign the original again before the next call.
 */
#include "qxutil/strings/trim.h"

#include <gtest/gtest.h>

#include "both_widths.h"

namespace qx {
namespace {

using qxtest::ForBothWidths;

// The result names the ends that lost something, not those asked for: "a " with TRIM_ALL gives
// TRIM_TRAILING. A text of blanks alone reports what was asked, and an empty one TRIM_NONE.
TEST(TrimWhitespace, ReportsTheEndsThatItTrimmed) {
  const struct {
    const char* input;
    TrimPositions positions;
    const char* output;
    TrimPositions trimmed;
  } kCases[] = {
      {"\t\n\va b\f\r ", TRIM_ALL, "a b", TRIM_ALL},
      {" a ", TRIM_LEADING, "a ", TRIM_LEADING},
      {" a ", TRIM_TRAILING, " a", TRIM_TRAILING},
      {" a ", TRIM_NONE, " a ", TRIM_NONE},
      {"a ", TRIM_ALL, "a", TRIM_TRAILING},
      {"ab", TRIM_ALL, "ab", TRIM_NONE},
      {"   ", TRIM_ALL, "", TRIM_ALL},
      {"   ", TRIM_TRAILING, "", TRIM_TRAILING},
      {"", TRIM_ALL, "", TRIM_NONE},
  };
  ForBothWidths([&](auto S) {
    for (const auto& c : kCases) {
      SCOPED_TRACE(testing::Message() << '"' << c.input << "\" at " << c.positions);
      auto text = S(c.input);
      EXPECT_EQ(TrimWhitespace(text, c.positions, &text), c.trimmed);
      EXPECT_EQ(text, S(c.output));
    }
  });
}

TEST(TrimWhitespace, KnowsExactlyTheDocumentedCharacters) {
  std::wstring trimmed;
  for (int unit = 0; unit <= 0xFFFF; ++unit) {
    std::wstring text(1, static_cast<wchar_t>(unit));
    // Units are tried in rising order, so the collected string must equal the sorted list below,
    // which has U+200C but not U+200B.
    if (TrimWhitespace(text, TRIM_ALL, &text)) trimmed += static_cast<wchar_t>(unit);
  }
  EXPECT_EQ(trimmed,
            L"\t\n\v\f\r \u0085\u00A0\u1680\u180E\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007"
            L"\u2008\u2009\u200A\u200C\u2028\u2029\u202F\u205F\u3000");

  std::string bytes;
  // The bytes 85 and A0 stay, though the wide function trims the units of the same value.
  EXPECT_EQ(TrimWhitespaceASCII("\x85x\xA0 ", TRIM_ALL, &bytes), TRIM_TRAILING);
  EXPECT_EQ(bytes, "\x85x\xA0");
}

TEST(TrimString, RemovesAnyOfTheGivenCharacters) {
  ForBothWidths([](auto S) {
    auto text = S("old");
    // The second argument is a set, not a sequence: both ends lose x and y in either order, and
    // the space shields the b.
    EXPECT_TRUE(TrimString(S("xyaxb yx"), S("xy").c_str(), &text));
    EXPECT_EQ(text, S("axb "));
    EXPECT_FALSE(TrimString(S("a"), S("").c_str(), &text));
    EXPECT_EQ(text, S("a"));
  });
}

TEST(StringTrim, RemovesOneCharacterAtTheChosenEnds) {
  ForBothWidths([](auto S) {
    const auto original = S("xxaxaxx");
    EXPECT_EQ(StringTrim(original.c_str(), 'x'), S("axa"));
    EXPECT_EQ(StringTrimLeft(original.c_str(), 'x'), S("axaxx"));
    EXPECT_EQ(StringTrimRight(original.c_str(), 'x'), S("xxaxa"));

    auto text = original;
    EXPECT_EQ(StringTrim(text, 'x'), S("axa"));
    EXPECT_EQ(StringTrimLeft(text = original, 'x'), S("axaxx"));
    EXPECT_EQ(StringTrimRight(text = original, 'x'), S("xxaxa"));
    EXPECT_EQ(&StringTrim(text = S("xxx"), 'x'), &text);
    EXPECT_TRUE(text.empty());
  });
}

// Here \x01, \x1D, tab and space are blanks, while \x1E and \xA0 are not. As a signed char \xA0 is
// negative, so a plain signed comparison with 0x1E would wrongly take it for a blank.
TEST(StringTrim, FrameworkBlanksEndBelow0x1E) {
  namespace util = fw::string_util;
  ForBothWidths([](auto S) {
    const auto original = S(" \x01\x1Ex\xA0\x1D\t");
    EXPECT_EQ(util::StringTrim(original.c_str()), S("\x1Ex\xA0"));
    EXPECT_EQ(util::StringTrimLeft(original.c_str()), original.substr(2));
    EXPECT_EQ(util::StringTrimRight(original.c_str()), original.substr(0, 5));

    auto text = original;
    EXPECT_EQ(util::StringTrim(text), S("\x1Ex\xA0"));
    EXPECT_EQ(util::StringTrimLeft(text = original), original.substr(2));
    EXPECT_EQ(util::StringTrimRight(text = original), original.substr(0, 5));
  });
}

}  // namespace
}  // namespace qx
