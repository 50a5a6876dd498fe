#include "qxutil/strings/match.h"

#include <gtest/gtest.h>

#include <clocale>
#include <optional>

#include "both_widths.h"
#include "qxutil/strings/letter_case.h"

namespace qx {
namespace {

using namespace std::literals;
using qxtest::ForBothWidths;

TEST(LetterCase, ChangesOnlyAsciiLetters) {
  ForBothWidths([](auto S) {
    const auto mixed = S("@AZ[`az{\xC9\xE9");
    const auto lower = S("@az[`az{\xC9\xE9");
    const auto upper = S("@AZ[`AZ{\xC9\xE9");
    EXPECT_EQ(MakeLowerString(mixed), lower);
    EXPECT_EQ(MakeUpperString(mixed), upper);
    EXPECT_EQ(fw::string_util::MakeLowerString(mixed), lower);
    EXPECT_EQ(fw::string_util::MakeUpperString(mixed), upper);

    auto text = mixed;
    fw::string_util::LowerString(text);
    EXPECT_EQ(text, lower);
    fw::string_util::UpperString(text);
    EXPECT_EQ(text, upper);
  });
}

TEST(Match, IgnoringCaseDoesNotFollowTheLocale) {
  ASSERT_TRUE(std::setlocale(LC_CTYPE, "French_France.1252"));
  EXPECT_FALSE(NoCaseEqual("\xC9", "\xE9"));
  EXPECT_FALSE(NoCaseEqual(L"É", L"é"));
  EXPECT_FALSE(StartsWith(L"Éa", L"é", false));
  EXPECT_FALSE(EndsWith("a\xC9", "\xE9", false));
  std::setlocale(LC_CTYPE, "C");
}

TEST(Match, WholeTexts) {
  ForBothWidths([](auto S) {
    EXPECT_TRUE(NoCaseEqual(S("aB\xC9"), S("Ab\xC9")));
    EXPECT_FALSE(NoCaseEqual(S("a"), S("ab")));

    const auto text = S("Hello!");
    EXPECT_TRUE(LowerCaseEqualsASCII(text, "hello!"));
    EXPECT_FALSE(LowerCaseEqualsASCII(text, "hello"));
    EXPECT_FALSE(LowerCaseEqualsASCII(text, "hello!!"));
    EXPECT_FALSE(LowerCaseEqualsASCII(text, "Hello!"));
    EXPECT_TRUE(LowerCaseEqualsASCII(text.begin(), text.begin() + 4, "hell"));
    EXPECT_TRUE(LowerCaseEqualsASCII(text.data(), text.data() + 2, "he"));
  });
  EXPECT_TRUE(EqualsASCII(L"abc", "abc"));
  EXPECT_FALSE(EqualsASCII(L"abc", "ab"));
  EXPECT_FALSE(EqualsASCII(L"\x00E9", "\xE9"));
  EXPECT_FALSE(EqualsASCII(L"\xFFE9", "\xE9"));
}

TEST(Match, PrefixesSuffixesAndParts) {
  const struct {
    const char *text, *search;
    bool case_sensitive, starts, ends;
  } kCases[] = {
      {"file.TXT", ".txt", false, false, true}, {"file.TXT", ".txt", true, false, false},
      {"File.txt", "file", false, true, false}, {"File.txt", "file", true, false, false},
      {"abab", "ab", true, true, true},         {"abc", "ABCD", false, false, false},
      {"abc", "", false, true, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.text << ' ' << c.search << ' ' << c.case_sensitive);
    const std::wstring text = qxtest::Wide(c.text), search = qxtest::Wide(c.search);
    EXPECT_EQ(StartsWithASCII(c.text, c.search, c.case_sensitive), c.starts);
    EXPECT_EQ(StartsWith(text, search, c.case_sensitive), c.starts);
    EXPECT_EQ(EndsWith(c.text, c.search, c.case_sensitive), c.ends);
    EXPECT_EQ(EndsWith(text, search, c.case_sensitive), c.ends);
  }
  EXPECT_TRUE(StartsWithASCII("a\0x"s, "A\0y"s, false));

  ForBothWidths([](auto S) {
    EXPECT_TRUE(fw::string_util::StringFind(S("abc"), S("bc")));
    EXPECT_TRUE(fw::string_util::StringFind(S(""), S("")));
    EXPECT_FALSE(fw::string_util::StringFind(S("abc"), S("B")));
  });
}

TEST(GetMiddleString, SeeksTheEndMarkAfterTheBeginMark) {
  const struct {
    const char *text, *begin, *end;
    std::optional<std::string> middle;
  } kCases[] = {
      {"x=[12]", "[", "]", "12"}, {"a=1;b=2;", "b=", ";", "2"}, {"'q'", "'", "'", "q"},
      {"[]", "[", "]", ""},       {"a;", "", ";", "a"},         {";a", "", ";", {}},
      {"x=[12]", "]", "[", {}},   {"ab", "ab", "b", {}},        {"a]", "[", "]", {}},
  };
  for (const auto get : {qx::GetMiddleString, fw::convert_util::GetMiddleString}) {
    for (const auto& c : kCases) {
      std::string out = "untouched";
      EXPECT_EQ(get(c.text, c.begin, c.end, out), c.middle ? 1 : 0) << c.text;
      EXPECT_EQ(out, c.middle.value_or("untouched")) << c.text;
    }
  }
}

}  // namespace
}  // namespace qx
