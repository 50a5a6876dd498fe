#include "qxutil/strings/character_width.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CharacterWidth, MapsBothWaysEvenWhenTheLengthChanges) {
  const std::pair<std::wstring, std::wstring> rows[] = {
      {L"", L""},
      {L"ＡＢｃ１\u3000！中", L"ABc1 !中"},
      {L"ガパ", L"ｶﾞﾊﾟ"},
  };
  for (const auto& [full, half] : rows) {
    std::wstring text = full;
    EXPECT_EQ(fw::convert_util::ConvertFullWidthToHalfWidth(text), 1);
    EXPECT_EQ(text, half);
    EXPECT_EQ(fw::convert_util::ConvertHalfWidthToFullWidth(text), 1);
    EXPECT_EQ(text, full);
  }
}

TEST(CharacterWidth, TextEndsAtANul) {
  std::wstring text(L"Ａ\0Ｂ", 3);
  EXPECT_TRUE(qx::ConvertFullWidthToHalfWidth(text));
  EXPECT_EQ(text, L"A");
}

}  // namespace
