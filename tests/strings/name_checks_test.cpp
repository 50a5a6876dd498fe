/*
 * Checks punctuation, Chinese and digit tests on short texts, each loop pairing texts that must
 * pass with near misses.
 */
#include "qxutil/strings/name_checks.h"

#include <gtest/gtest.h>

namespace fw::convert_util {
namespace {

TEST(NameChecks, PunctuationMakesANameInvalid) {
  for (const wchar_t* name : {L"a b", L"张三，", L"\\", L"a·b", L"“", L"—"}) {
    EXPECT_TRUE(qx::IsHasInvalidStr(name)) << name;
  }
  for (const wchar_t* name : {L"", L"张三_a1", L"\"", L"”"}) {
    EXPECT_FALSE(qx::IsHasInvalidStr(name)) << name;
  }
}

TEST(NameChecks, ChineseIsFoundWithEitherKindOfTrailByte) {
  for (const char* text : {"a\xD6\xD0", "\xC8\x41", "\x81\x7E"}) {
    EXPECT_TRUE(IsInCludeChinese(text)) << testing::PrintToString(text);
  }
  // In "\xD6\x31\xD0" the byte 0x31 is too low for a trail, and 0xD0 ends the text without one.
  for (const char* text : {"", "abc", "a\xD6", "\xD6\x31\xD0", "\x80\x41", "\xC8\x7F"}) {
    EXPECT_FALSE(IsInCludeChinese(text)) << testing::PrintToString(text);
  }
}

TEST(NameChecks, OnlyAsciiDigitsCount) {
  EXPECT_EQ(IsDigitInString("a1"), 1);
  EXPECT_EQ(IsDigitInString("abc"), 0);
  EXPECT_EQ(IsDigitInWString(L"中0"), 1);
  // The low byte of U+0131 is 0x31, '1', so cutting characters to bytes would count it.
  EXPECT_EQ(IsDigitInWString(L"１\u0131"), 0);
  EXPECT_EQ(IsDigitInWString(nullptr), 0);
}

}  // namespace
}  // namespace fw::convert_util
