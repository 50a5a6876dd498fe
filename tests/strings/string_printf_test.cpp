/*
 * Checks printf-style formatting into narrow and wide strings, by functions that return, replace
 * or append. ForBothWidths runs a test body once for each width, with S making text of that width,
 * and WithArguments supplies a va_list for the V forms.
 */
#include "qxutil/strings/string_printf.h"

#include <gtest/gtest.h>

#include "both_widths.h"

namespace qx {
namespace {

using qxtest::ForBothWidths;
namespace util = fw::string_util;

// Hands the arguments after `use` to it as a va_list.
template <class Use>
void WithArguments(Use use, ...) {
  va_list arguments;
  va_start(arguments, use);
  use(arguments);
  va_end(arguments);
}

TEST(StringPrintf, StringSpecifiersFollowTheWidthOfTheFormat) {
  // %s takes text of the format's own width and %S text of the other, so the argument types swap
  // between the two calls.
  EXPECT_EQ(StringPrintf("%s %S %05.1f %lld", "a", L"b", 2.26, 1LL << 40),
            "a b 002.3 1099511627776");
  EXPECT_EQ(StringPrintf(L"%s %S %05.1f %lld", L"中", "b", 2.26, 1LL << 40),
            L"中 b 002.3 1099511627776");
}

TEST(StringPrintf, EveryFormReplacesOrAppends) {
  ForBothWidths([](auto S) {
    const auto number = S("%d");
    const auto* format = number.c_str();
    auto text = S("old");
    EXPECT_EQ(util::StringPrintf(format, 0), S("0"));
    EXPECT_EQ(SStringPrintf(&text, format, 1), S("1"));
    EXPECT_EQ(StringPrintf(text, format, 2), S("2"));
    EXPECT_EQ(util::StringPrintf(text, format, 3), S("3"));
    StringAppendF(&text, format, 4);
    StringAppendF(text, format, 5);
    util::StringAppendF(text, format, 6);
    // One va_list feeds every call in this body, so each must leave it still pointing at the 7.
    WithArguments(
        [&](va_list seven) {
          StringAppendV(&text, format, seven);
          StringAppendV(text, format, seven);
          util::StringAppendV(text, format, seven);
          EXPECT_EQ(text, S("3456777"));
          StringPrintfV(text, format, seven);
          util::StringPrintfV(text, format, seven);
          EXPECT_EQ(text, S("7"));
          EXPECT_EQ(StringPrintV("%d", seven), "7");
        },
        7);
  });
}

TEST(StringPrintf, ArgumentsMayPointIntoTheDestinationAtAnyLength) {
  ForBothWidths([](auto S) {
    // With the brackets, these lie on both sides of the stack buffer's size.
    for (const size_t length : {0, 1021, 1022, 1023, 40000}) {
      // The expected text is built from this separate copy, because text changes during the call.
      const std::string original(length, 'x');
      auto text = S(original);
      // The argument points into the string being appended to, so formatting must be finished
      // before that string is changed or reallocated. With lengths 1021 to 1023 the brackets make
      // 1023 to 1025 characters.
      StringAppendF(&text, S("[%s]").c_str(), text.c_str());
      EXPECT_TRUE(text == S(original + "[" + original + "]")) << length;
      text = S(original);
      SStringPrintf(&text, S("[%s]").c_str(), text.c_str());
      EXPECT_TRUE(text == S("[" + original + "]")) << length;
    }
  });
}

TEST(StringPrintf, TextOverTheLimitCountsAsEmpty) {
  ForBothWidths([](auto S) {
    auto text = S("old");
    // A result of 0x2000000 - 1 characters still fits. The '!' adds one more, after which
    // appending changes nothing and replacing leaves an empty string.
    constexpr size_t kLongest = 0x2000000 - 1;
    const decltype(text) longest(kLongest, 'x');
    EXPECT_EQ(StringPrintf(S("%s").c_str(), longest.c_str()).size(), kLongest);
    StringAppendF(text, S("%s!").c_str(), longest.c_str());
    EXPECT_TRUE(text == S("old"));
    StringPrintf(text, S("%s!").c_str(), longest.c_str());
    EXPECT_TRUE(text.empty());
  });
}

TEST(StringPrintf, AnArgumentThatCannotBeConvertedAppendsNothing) {
  std::string text = "old";
  // The failure drops the whole piece, including the "[a" before the character that can't be
  // converted.
  StringAppendF(&text, "[%S]", L"a中b");
  EXPECT_EQ(text, "old");
  StringAppendF(&text, "[%S]", L"ab");
  EXPECT_EQ(text, "old[ab]");
}

TEST(StringPrintf, ACutGivesTheLengthWhenNarrowAndMinusOneWhenWide) {
  char narrow[4];
  // The 5 is the full length of "hello", although only three characters and the terminator fit.
  WithArguments([&](va_list text) { EXPECT_EQ(vsnprintfT(narrow, 4, "%s", text), 5); }, "hello");
  EXPECT_STREQ(narrow, "hel");

  wchar_t wide[4];
  WithArguments([&](va_list text) { EXPECT_EQ(vsnprintfT(wide, 4, L"%s", text), 3); }, L"abc");
  WithArguments([&](va_list text) { EXPECT_EQ(vsnprintfT(wide, 4, L"%s", text), -1); }, L"hello");
  // With size 0 nothing is written, so the check below still sees the "hel" of the call before.
  WithArguments([&](va_list text) { EXPECT_EQ(vsnprintfT(wide, 0, L"%s", text), -1); }, L"x");
  EXPECT_STREQ(wide, L"hel");
}

}  // namespace
}  // namespace qx
