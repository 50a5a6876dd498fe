#include "qxutil/strings/code_pages.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "qxutil/strings/encoder.h"
#include "support/fresh_process.h"

namespace qx {
namespace {

using namespace std::string_literals;
namespace convert = fw::convert_util;

// The same text, with a NUL in it, three times.
const std::string kGbk = "\xD6\xD0\0z"s;
const std::string kUtf8 = "中\0z"s;
const std::wstring kWide = L"中\0z"s;

TEST(CodePages, SystemConversionsKeepNuls) {
  EXPECT_EQ(SysNativeMBToWide(kGbk), kWide);
  EXPECT_EQ(SysWideToNativeMB(kWide), kGbk);
  EXPECT_EQ(SysUTF8ToWide(kUtf8), kWide);
  EXPECT_EQ(SysWideToUTF8(kWide), kUtf8);
  EXPECT_EQ(QXEncoder::mb2wide(kGbk), kWide);
  EXPECT_EQ(QXEncoder::wide2mb(kWide), kGbk);
  EXPECT_EQ(QXEncoder::utf82wide(kUtf8), kWide);
  EXPECT_EQ(QXEncoder::wide2utf8(kWide), kUtf8);
}

TEST(CodePages, EmptyTextOrUnknownCodePageGivesNothing) {
  constexpr uint32_t kBig5 = 950;
  constexpr uint32_t kUnknown = 12345;
  EXPECT_EQ(SysMultiByteToWide("\xA4\xA4", kBig5), L"中");
  EXPECT_EQ(SysWideToMultiByte(L"中", kBig5), "\xA4\xA4");
  EXPECT_EQ(SysMultiByteToWide(StringPiece(), kBig5), L"");
  EXPECT_EQ(SysMultiByteToWide("a", kUnknown), L"");
  EXPECT_EQ(SysWideToMultiByte(L"a", kUnknown), "");
}

TEST(CodePages, FrameworkConversionsMeanGbkEverywhereAndStopAtANul) {
  if (!qxtest::InFreshProcess({.code_page = qxtest::CodePage::k1252})) return;
  EXPECT_EQ(convert::ANSI2Unicode(kGbk), L"中");
  EXPECT_EQ(convert::Unicode2ANSI(kWide), "\xD6\xD0");
  EXPECT_EQ(convert::UTF82Unicode(kUtf8), L"中");
  EXPECT_EQ(convert::Unicode2UTF8(kWide), "中");
  EXPECT_EQ(convert::UTF82string(kUtf8), "\xD6\xD0");
  EXPECT_EQ(convert::string2UTF8(kGbk), "中");
  EXPECT_EQ(convert::Unicode2ANSI(L"a한b"), "a?b");
}

// Only ASCII and what stands for the ill-formed bytes: U+FFFD, or '?' in GBK.
template <class Char>
std::string AsciiOf(const std::basic_string<Char>& text) {
  std::string ascii;
  for (const Char unit : text) {
    if (unit > 0 && unit < 0x80 && unit != '?') ascii += static_cast<char>(unit);
  }
  return ascii;
}

TEST(CodePages, ConversionsOfIllFormedUtf8KeepEveryAsciiCharacter) {
  EXPECT_EQ(convert::UTF82Unicode("a\xE2z"), L"a\xFFFDz");
  EXPECT_EQ(convert::UTF82string("a\xE2z"), "a?z");
  EXPECT_EQ(QXEncoder::utf82gbk("a\xE2z"), "a?z");

  // Cut sequences, continuation bytes with no lead, and bytes that begin no sequence.
  const std::string kIllFormed[] = {"\xE2", "\xE2\x82", "\xF0\x9F", "\xF0\x9F\x98", "\xC3",
                                    "\x80", "\xBF",     "\xC0",     "\xF8",         "\xFF"};
  std::mt19937 random;
  for (int text_number = 0; text_number < 2000; ++text_number) {
    std::string text;
    for (size_t pieces = 1 + random() % 12; pieces > 0; --pieces) {
      if (random() % 2) {
        text += kIllFormed[random() % std::size(kIllFormed)];
      } else {
        text += static_cast<char>('a' + random() % 26);
      }
    }
    const std::string ascii = AsciiOf(text);
    ASSERT_EQ(AsciiOf(convert::UTF82Unicode(text)), ascii) << testing::PrintToString(text);
    ASSERT_EQ(AsciiOf(convert::UTF82string(text)), ascii) << testing::PrintToString(text);
    ASSERT_EQ(AsciiOf(QXEncoder::utf82gbk(text)), ascii) << testing::PrintToString(text);
  }
}

TEST(Encoder, GbkMeansTheSystemCodePageAndStopsAtANul) {
  if (!qxtest::InFreshProcess({.code_page = qxtest::CodePage::k1252})) return;
  EXPECT_EQ(QXEncoder::gbk2wide(kGbk), L"ÖÐ");
  EXPECT_EQ(QXEncoder::gbk2utf8(kGbk), "ÖÐ");
  EXPECT_EQ(QXEncoder::wide2gbk(L"ÖÐ\0z"s), "\xD6\xD0");
  EXPECT_EQ(QXEncoder::utf82gbk("ÖÐ\0z"s), "\xD6\xD0");
}

TEST(Encoder, AppendsOneElementForEachCharacter) {
  std::vector<std::string> characters = {"old"};
  QXEncoder::gbk2utf8("ab\xD6\xD0\xC8\x41z", characters);
  EXPECT_EQ(characters, (std::vector<std::string>{"old", "a", "b", "中", "華", "z"}));

  characters.clear();
  QXEncoder::gbk2utf8("a\xD6", characters);
  EXPECT_EQ(characters.size(), 2u);
}

TEST(Encoder, EscapingIsReversible) {
  const std::pair<std::string, std::string> rows[] = {
      {"", ""}, {"a/b", "a%sb"}, {"%", "%%"}, {"%s", "%%s"}, {"/%/s", "%s%%%ss"},
  };
  for (const auto& [plain, escaped] : rows) {
    EXPECT_EQ(QXEncoder::transTo(plain, '/', '%', 's'), escaped);
    EXPECT_EQ(QXEncoder::transFrom(escaped, '/', '%', 's'), plain);
  }
}

TEST(Encoder, UnknownEscapeDropsItsCharacterAndAFinalOneStays) {
  EXPECT_EQ(QXEncoder::transFrom("a%xb%", '/', '%', 's'), "a%b%");
}

}  // namespace
}  // namespace qx
