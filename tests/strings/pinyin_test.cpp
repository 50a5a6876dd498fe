/*
 * Checks the initial letters derived from GBK text, for single characters through GetCharBinary
 * and for whole names through GetNamePY. Initials walks a text with the first, so most tests
 * compare plain strings.
 */
#include "qxutil/strings/pinyin.h"

#include <gtest/gtest.h>

#include <string>

#include "qxutil/strings/code_pages.h"
#include "support/mutation.h"

namespace qx {
namespace {

using fw::convert_util::Unicode2ANSI;

// GetCharBinary of each character in turn.
std::string Initials(std::string gbk) {
  std::string initials;
  // The same pointer is input and output: each call moves it to the next character. At the end it
  // becomes null and the call returns 0, which stops the loop.
  auto* next = reinterpret_cast<unsigned char*>(gbk.data());
  while (const char initial = GetCharBinary(next, next)) initials += initial;
  EXPECT_EQ(next, nullptr);
  return initials;
}

TEST(Pinyin, Level1LettersBeginAndEndAtTheRightCharacters) {
  // No pinyin syllable begins with I, U or V, so 23 letters remain. The two texts hold the first
  // and the last character of each letter's run.
  constexpr char kLetters[] = "ABCDEFGHJKLMNOPQRSTWXYZ";
  EXPECT_EQ(Initials(Unicode2ANSI(L"啊芭擦搭蛾发噶哈击喀垃妈拿哦啪期然撒塌挖昔压匝")), kLetters);
  EXPECT_EQ(Initials(Unicode2ANSI(L"澳怖错堕贰咐过祸骏阔络穆诺沤瀑群弱所唾误迅孕座")), kLetters);
}

TEST(Pinyin, OtherCharactersGiveTheirOwnForm) {
  // The characters in the first row give small letters, unlike the capitals of level 1.
  const std::pair<std::wstring, std::string> rows[] = {
      {L"亍丌凇泸浏鑫鳋齄", "cjsllxsz"},
      {L"a Z1-", "a Z1-"},
      {L"０９ＡＺａｚ", "09AZaz"},
      {L"\u3000，＠［あ", "?????"},
  };
  for (const auto& [text, initials] : rows) EXPECT_EQ(Initials(Unicode2ANSI(text)), initials);
}

TEST(Pinyin, CodesOutsideGb2312HaveNoInitial) {
  for (const char* code :
       {"\xC8\x41", "\xA3\x41", "\xD8\xA0", "\xE0\xFF", "\xF8\xA1", "\x81\xA1"}) {
    EXPECT_EQ(Initials(code), "?") << testing::PrintToString(code);
  }
}

TEST(Pinyin, ALevel1LeadWithTrail0xFFTakesTheLetterOfItsRun) {
  const std::pair<std::string, std::string> rows[] = {
      {"\xB0\xFF", "B"}, {"\xB6\xFF", "E"}, {"\xC5\xFF", "P"}, {"\xD7\xFF", "Z"}};
  for (const auto& [code, initial] : rows) {
    EXPECT_EQ(Initials(code), initial) << testing::PrintToString(code);
    // The zero fill supplies the terminator that GetNamePY does not write.
    std::string out(6, '\0');
    fw::convert_util::GetNamePY(code.c_str(), out.data());
    EXPECT_EQ(out.c_str(), initial) << testing::PrintToString(code);
  }
}

// The explicit length keeps the 'z' behind the zero byte, so a walk that took the zero for a trail
// byte would show it.
TEST(Pinyin, ACutCharacterEndsTheText) { EXPECT_EQ(Initials({"a\xD6\0z", 4}), "a"); }

TEST(Pinyin, NamesGiveAtMostFiveCapitalsAndNoTerminator) {
  const std::pair<std::wstring, std::string> rows[] = {
      {L"中华人民共和国", "ZHRMG#"}, {L"中国ab", "ZGAB##"}, {L" a b c d 鑫 f", "ABCDX#"},
      {L"银行１", "YX1###"},         {L"", "######"},
  };
  for (const auto& [name, expected] : rows) {
    // The '#' filling shows which positions were written.
    std::string out = "######";
    EXPECT_EQ(fw::convert_util::GetNamePY(Unicode2ANSI(name).c_str(), out.data()), out.data());
    EXPECT_EQ(out, expected);
  }
  char untouched = '#';
  EXPECT_EQ(*GetNamePY(nullptr, &untouched), '#');
}

TEST(Pinyin, MutatedNamesStayInsideTheirBuffers) {
  qxtest::GuardedBuffer name;
  qxtest::GuardedBuffer out;
  qxtest::ForEachMutation({Unicode2ANSI(L"中鑫 Ａ齄"), Unicode2ANSI(L"国")},
                          [&](std::string_view input) {
                            // Five bytes are all that GetNamePY may write.
                            GetNamePY(name.PlaceTerminated(input), out.Tail(5));
                            for (const char initial : Initials(std::string(input)))
                              EXPECT_GT(initial, 0);
                          });
}

}  // namespace
}  // namespace qx
