#include "qxutil/strings/fmt_string.h"

#include <gtest/gtest.h>

#include "support/mutation.h"

namespace fw {
namespace {

using Runs = std::vector<std::pair<std::wstring, int>>;

Runs RunsOf(FmtString& formatter, const wchar_t* pattern) {
  Runs runs;
  for (const tagStringItem& run : formatter.DoFormatEx(pattern))
    runs.emplace_back(run.text, run.tag);
  return runs;
}

TEST(FmtString, ExpandsIntoTextAndTaggedRuns) {
  const struct {
    const wchar_t *pattern, *text;
    Runs runs;
  } kCases[] = {
      {L"", L"", {}},
      {L"ab$1<cd$>ef", L"abcdef", {{L"ab", 0}, {L"cd", 1}, {L"ef", 0}}},
      {L"$$5<>", L"$5<>", {{L"$5<>", 0}}},
      {L"a$_n.1$b$_N.1$", L"a$>b", {{L"a$>b", 0}}},
      {L"$名字$", L"中", {{L"中", 0}}},
      {L"$2<$030<abc", L"abc", {{L"abc", 30}}},
      {L"$2<$>a", L"a", {{L"a", 0}}},
      // Malformed constructs.
      {L"abc$", L"abc", {}},
      {L"abc$name", L"abc", {}},
      {L"a$1<b$%cd", L"ab", {{L"a", 0}}},
      {L"a$1x<b", L"a", {}},
      {L"a$<b", L"a", {}},
      {L"a$x y$b", L"a", {}},
      {L"a$2147483648<b", L"a", {}},
  };
  FmtString formatter;
  formatter.PropertyStr(L"_n.1", L"$>");
  formatter.PropertyChar(L"名字", L'中');
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.pattern));
    EXPECT_EQ(RunsOf(formatter, c.pattern), c.runs);
    EXPECT_STREQ(formatter.c_str(), c.text);
  }
}

TEST(FmtString, NumbersAreFormattedWhole) {
  FmtString formatter;
  EXPECT_EQ(formatter.PropertyLong(L"l", -7, L"%04ld"), 1);
  EXPECT_EQ(formatter.PropertyDWord(L"u", 4294967295, L"%lu"), 1);
  EXPECT_EQ(formatter.PropertyDouble(L"d", 1.5, L"%.2f%%"), 1);
  EXPECT_STREQ(formatter.DoFormat(L"$l$ $u$ $d$"), L"-007 4294967295 1.50%");

  formatter.PropertyLong(L"l", 1, L"%040ld");
  EXPECT_EQ(formatter.DoFormat(L"$l$"), std::wstring(39, L'0') + L"1");
}

TEST(FmtString, NullArgumentsAreRefusedOrEmpty) {
  FmtString formatter;
  EXPECT_EQ(formatter.PropertyStr(nullptr, L"x"), 0);
  EXPECT_EQ(formatter.PropertyChar(nullptr, L'x'), 0);
  EXPECT_EQ(formatter.PropertyDouble(nullptr, 1, L"%f"), 0);
  EXPECT_EQ(formatter.PropertyStr(L"a", nullptr), 1);
  EXPECT_EQ(formatter.PropertyLong(L"b", 1, nullptr), 1);
  EXPECT_STREQ(formatter.DoFormat(L"[$a$$b$]"), L"[]");
  EXPECT_TRUE(formatter.DoFormatEx(nullptr).empty());
  EXPECT_STREQ(formatter.DoFormat(nullptr), L"[]");
}

TEST(FmtString, VariablesAreCopiedMergedAndCleared) {
  FmtString first;
  first.PropertyStr(L"a", L"1");
  first.PropertyStr(L"b", L"2");
  FmtString copy = first;

  FmtString second;
  second.PropertyStr(L"b", L"3");
  EXPECT_EQ(first.PropertyFmtString(second), 1);
  EXPECT_STREQ(first.DoFormat(L"$a$$b$"), L"13");

  first.clear();
  EXPECT_STREQ(first.c_str(), L"");
  EXPECT_STREQ(first.DoFormat(L"$a$$b$"), L"");
  EXPECT_STREQ(copy.DoFormat(L"$a$$b$"), L"12");
}

TEST(FmtString, ItsOwnResultCanBeTheNextTemplate) {
  FmtString formatter;
  formatter.PropertyStr(L"outer", L"<$inner$>");
  formatter.PropertyStr(L"inner", L"a value longer than the template");
  EXPECT_STREQ(formatter.DoFormat(formatter.DoFormat(L"$outer$")),
               L"<a value longer than the template>");
}

TEST(FmtString, MutatedTemplatesGiveRunsThatBeginTheText) {
  FmtString formatter;
  formatter.PropertyStr(L"name", L"value");
  qxtest::GuardedBuffer buffer;
  qxtest::ForEachMutation({"a$1<$name$ $$$>b$2147483647<c"}, [&](std::string_view bytes) {
    const size_t size = (bytes.size() + 1) * sizeof(wchar_t);
    auto* const pattern = reinterpret_cast<wchar_t*>(buffer.Tail(size));
    *std::copy(bytes.begin(), bytes.end(), pattern) = L'\0';

    std::wstring joined;
    for (const auto& [text, tag] : RunsOf(formatter, pattern)) {
      EXPECT_FALSE(text.empty());
      EXPECT_GE(tag, 0);
      joined += text;
    }
    EXPECT_TRUE(std::wstring_view(formatter.c_str()).starts_with(joined));
  });
}

}  // namespace
}  // namespace fw
