/*
 * Pins down how splitting, tokenizing and joining treat empty pieces, blanks at the edges and what
 * the output held before. The tables hold narrow text with its expected pieces, and the wide
 * overloads run on the same rows through Wide() or ForBothWidths. Many outputs start out holding
 * "old", which tells a function that replaces its output from one that appends. Overloads of one
 * name can differ in these points, so an expectation cannot be carried from one to another.
 */
#include "qxutil/strings/string_split.h"

#include <gtest/gtest.h>

#include "both_widths.h"
#include "qxutil/base/logging.h"

namespace qx {
namespace {

using qxtest::ForBothWidths;
using qxtest::Wide;
using Strings = std::vector<std::string>;
using WideStrings = std::vector<std::wstring>;
namespace convert = fw::convert_util;

// A text that is empty or blank gives no trimmed piece, but a separator makes empty neighbours
// count: "," gives two. Untrimmed, " " is a piece of its own.
TEST(Split, AtACharacterReplacesTheOutput) {
  const struct {
    std::string text;
    Strings trimmed, untrimmed;
  } kCases[] = {
      {"", {}, {}},
      {" ", {}, {" "}},
      {"a", {"a"}, {"a"}},
      {",", {"", ""}, {"", ""}},
      {"  ,b\t", {"", "b"}, {"  ", "b\t"}},
      {"a,,b c,", {"a", "", "b c", ""}, {"a", "", "b c", ""}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    Strings narrow = {"old"};
    WideStrings wide = {L"old"};
    SplitString(c.text, ',', &narrow);
    SplitString(Wide(c.text), L',', &wide);
    EXPECT_EQ(narrow, c.trimmed);
    EXPECT_EQ(wide, Wide(c.trimmed));
    SplitStringDontTrim(c.text, ',', &narrow);
    SplitStringDontTrim(Wide(c.text), L',', &wide);
    EXPECT_EQ(narrow, c.untrimmed);
    EXPECT_EQ(wide, Wide(c.untrimmed));
  }
}

// "a::::b::" gives "a", "", "b" and a last "", which one family keeps and the other drops. Just
// one such piece goes: "::" shrinks from two empty pieces to one. Matching runs from the left, so
// "a:::b" leaves ":b".
TEST(Split, AtAStringTheFamiliesDifferAtTheEnd) {
  const struct {
    std::string text, separator;
    Strings all, without_empty_last;
  } kCases[] = {
      {"", "::", {""}, {}},
      {"a::::b::", "::", {"a", "", "b", ""}, {"a", "", "b"}},
      {"::a", "::", {"", "a"}, {"", "a"}},
      {"::", "::", {"", ""}, {""}},
      {"a:", "::", {"a:"}, {"a:"}},
      {"a:::b", "::", {"a", ":b"}, {"a", ":b"}},
      {"ab", "", {"ab"}, {"ab"}},
  };
  const auto after_old = [](Strings pieces) {
    pieces.insert(pieces.begin(), "old");
    return pieces;
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text + " at " + c.separator);
    const std::wstring wide_text = Wide(c.text), wide_separator = Wide(c.separator);
    Strings out = {"old"};
    WideStrings wide = {L"old"};

    SplitStringUsingSubstr(c.text, c.separator, &out);
    SplitStringUsingSubstr(wide_text, wide_separator, &wide);
    EXPECT_EQ(out, c.all);
    EXPECT_EQ(wide, Wide(c.all));
    // splitWithStl gives no piece for an empty text, where the calls above give one empty piece.
    EXPECT_EQ(convert::splitWithStl(c.text, c.separator), c.text.empty() ? Strings() : c.all);
    // The assignment resets out to "old" and then passes out itself, so this overload has to
    // append.
    convert::Split(c.text, c.separator, out = {"old"});
    EXPECT_EQ(out, after_old(c.all));

    const Strings appended = after_old(c.without_empty_last);
    // The count returned is the size of the whole output, "old" included: "a:" gives 2.
    EXPECT_EQ(SplitString(c.text, c.separator, out = {"old"}), appended.size());
    EXPECT_EQ(out, appended);
    // With C strings, Split drops the empty last piece that its std::string overload keeps.
    EXPECT_EQ(convert::Split(c.text.c_str(), c.separator.c_str(), out = {"old"}), appended.size());
    EXPECT_EQ(out, appended);
    convert::Split(wide_text.c_str(), wide_separator.c_str(), wide = {L"old"});
    EXPECT_EQ(wide, Wide(appended));
  }
}

TEST(Split, WideTrimmingKnowsUnicodeSpacesButWordSplittingDoesNot) {
  WideStrings out;
  SplitStringUsingSubstr(L"\u3000a :: b", L"::", &out);
  EXPECT_EQ(out, (WideStrings{L"a", L"b"}));
  SplitStringAlongWhitespace(L" a\u3000b\t\nc", &out);
  EXPECT_EQ(out, (WideStrings{L"a\u3000b", L"c"}));

  Strings narrow = {"old"};
  SplitStringAlongWhitespace("a\v\f\rb ", &narrow);
  EXPECT_EQ(narrow, (Strings{"a", "b"}));
  EXPECT_EQ(convert::splitWithStl(" a, b", ","), (Strings{" a", " b"}));
}

// Growing or clearing out can free the very text being split, so the functions have to cope with a
// source inside their output.
TEST(Split, TheTextMayBeAnElementOfTheOutput) {
  Strings out = {"a, b,c"};
  SplitString(out[0], ",", out);
  EXPECT_EQ(out, (Strings{"a, b,c", "a", " b", "c"}));
  SplitString(out[0], ',', &out);
  EXPECT_EQ(out, (Strings{"a", "b", "c"}));
}

TEST(Split, ReportsASeparatorThatCouldCutACharacter) {
  // The handler captures nothing, so it can reach this string only because it is static.
  static std::string reports;
  logging::g_dcheck_state = logging::kDchecksOn;
  logging::SetLogMessageHandler([](int, const char*, int, size_t start, const std::string& line) {
    reports += line.substr(start);
    return true;
  });

  Strings narrow;
  WideStrings wide;
  SplitString("a,b", ',', &narrow);
  EXPECT_EQ(reports, "");
  // The lone byte E4 is unfinished UTF-8 and, as a signed char, a negative separator, so this call
  // makes two reports, the text's first.
  SplitStringDontTrim("\xE4", '\xE4', &narrow);
  SplitString(L"a", L'\xD800', &wide);
  EXPECT_EQ(reports,
            "Check failed: IsStringUTF8(str). \nCheck failed: c >= 0. \n"
            "Check failed: !IsSurrogate(c). \n");

  // Both settings are global and would otherwise reach tests that run later in this process.
  logging::SetLogMessageHandler(nullptr);
  logging::g_dcheck_state = logging::kDchecksOff;
}

// The result tells an empty piece from a missing one: index 1 gives 1 and index 3 gives 0, both
// with an empty field. A miss clears the old field.
TEST(Split, ExtractSubStringPicksOnePiece) {
  const struct {
    int index, result;
    const wchar_t* field;
  } kCases[] = {{0, 1, L"a"}, {1, 1, L""}, {2, 1, L"c"}, {3, 0, L""}, {-1, 0, L""}};
  for (const auto& c : kCases) {
    std::wstring field = L"old";
    EXPECT_EQ(convert::ExtractSubString(field, L"a||c|", c.index, L"|"), c.result) << c.index;
    EXPECT_EQ(field, c.field) << c.index;
  }
}

// A run of delimiters after the key counts as one, so "a==b=c" gives "b=c", while a later
// delimiter stays in the value. Without a delimiter the key is cleared too.
TEST(Split, KeyAndValue) {
  const struct {
    const char *line, *key;
    Strings values;
  } kCases[] = {
      {"foo = 3", "foo ", {" 3"}},
      {"a==b=c", "a", {"b=c"}},
      {"=v", "", {"v"}},
      {"a==", "a", {}},
      {"abc", "", {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    std::string key = "old";
    Strings values = {"old"};
    EXPECT_EQ(SplitStringIntoKeyValues(c.line, '=', &key, &values), !c.values.empty());
    EXPECT_EQ(key, c.key);
    EXPECT_EQ(values, c.values);
  }
}

// An entry without a value makes the result false, yet it is stored and parsing goes on to "d".
// Blank entries are skipped and leave the result true.
TEST(Split, PairsKeepMalformedEntriesAndSkipEmptyOnes) {
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  Pairs pairs;
  EXPECT_FALSE(SplitStringIntoKeyValuePairs("a=1, b=2 ,c=, d==4", '=', ',', &pairs));
  EXPECT_EQ(pairs, (Pairs{{"a", "1"}, {"b", "2"}, {"c", ""}, {"d", "4"}}));
  EXPECT_TRUE(SplitStringIntoKeyValuePairs(", ,x=y,", '=', ',', &pairs));
  EXPECT_EQ(pairs, (Pairs{{"x", "y"}}));
}

TEST(Tokenize, NeverGivesAnEmptyToken) {
  const struct {
    std::string text, delimiters;
    Strings tokens;
  } kCases[] = {
      {",;a,,bc;", ",;", {"a", "bc"}}, {"a b", "", {"a b"}}, {",,", ",", {}}, {"", "", {}}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    std::vector<StringPiece> pieces = {"old"};
    EXPECT_EQ(Tokenize(c.text, c.delimiters, &pieces), c.tokens.size());
    EXPECT_EQ(Strings(pieces.begin(), pieces.end()), c.tokens);

    ForBothWidths([&](auto S) {
      const auto text = S(c.text), delimiters = S(c.delimiters);
      std::vector<decltype(S(""))> expected, vector = {S("old")};
      for (const auto& token : c.tokens) expected.push_back(S(token));
      const std::list expected_list(expected.begin(), expected.end());

      EXPECT_EQ(Tokenize(text, delimiters, &vector), expected.size());
      EXPECT_EQ(vector, expected);
      // vector already holds the right tokens, so a call that appended would double them.
      EXPECT_EQ(StringTokenize(text, delimiters, vector), std::ssize(expected));
      EXPECT_EQ(vector, expected);
      std::list list = {S("old")};
      EXPECT_EQ(fw::string_util::StringTokenize(text, delimiters, list), std::ssize(expected));
      EXPECT_EQ(list, expected_list);
      EXPECT_EQ(fw::string_util::StringTokenize(text.c_str(), delimiters.c_str()), expected_list);
    });
  }
}

TEST(JoinString, PutsTheSeparatorBetweenAllNeighbours) {
  ForBothWidths([](auto S) {
    // The empty first part still gets its separator, hence the one that leads the result.
    std::vector parts = {S(""), S("a"), S("b")};
    EXPECT_EQ(JoinString(parts, S(", ")), S(", a, b"));
    EXPECT_EQ(JoinString(parts, '/'), S("/a/b"));
    parts.clear();
    EXPECT_EQ(JoinString(parts, '/'), S(""));
  });
}

}  // namespace
}  // namespace qx
