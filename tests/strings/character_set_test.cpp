#include "qxutil/strings/character_set.h"

#include <gtest/gtest.h>

#include "both_widths.h"

namespace qx {
namespace {

using namespace std::literals;

TEST(CharacterSet, AsciiAndDigits) {
  using fw::string_util::IsDigitChar;
  using fw::string_util::IsDigitString;
  qxtest::ForBothWidths([](auto S) {
    EXPECT_TRUE(IsStringASCII(S("a\x7F")));
    EXPECT_FALSE(IsStringASCII(S("a\0\x80"sv)));
    EXPECT_TRUE(IsDigitString(S("")));
    EXPECT_TRUE(IsDigitString(S("09\0x"sv)));
    EXPECT_FALSE(IsDigitString(S("1:")));
    EXPECT_TRUE(IsDigitChar(S("1x").c_str()));
    EXPECT_FALSE(IsDigitChar(S("/1").c_str()));
    EXPECT_FALSE(IsDigitChar(decltype(S("").c_str())(nullptr)));
  });
  EXPECT_FALSE(IsStringASCII(L"\u0141"));
  EXPECT_FALSE(IsDigitString(L"１"));
}

TEST(CharacterSet, Utf8MustBeWellFormedAndFreeOfNonCharacters) {
  for (const char* text : {"", "aé中", "\uD7FF\uE000\uFDCF\uFDF0\uFFFD", "\U0010FFFD"}) {
    EXPECT_TRUE(IsStringUTF8(text)) << testing::PrintToString(text);
  }
  for (const char* text : {"\xED\xA0\x80", "\xC0\x80", "a\x80", "\xE4\xB8", "\xF4\x90\x80\x80",
                           "\uFDD0", "\uFDEF", "\uFFFE", "\U0001FFFF"}) {
    EXPECT_FALSE(IsStringUTF8(text)) << testing::PrintToString(text);
  }
}

TEST(CharacterSet, NarrowingToSingleBytes) {
  EXPECT_EQ(UTF16ToASCII(L"a\u0141"), "aA");

  std::string latin1 = "old";
  EXPECT_TRUE(WideToLatin1(L"caf\u00E9\u00FF", &latin1));
  EXPECT_EQ(latin1, "caf\xE9\xFF");
  EXPECT_FALSE(WideToLatin1(L"a\u0100", &latin1));
  EXPECT_EQ(latin1, "");
}

}  // namespace
}  // namespace qx
