/*
 * Checks replacing and removing in both widths, where the two differ in how they treat new
 * matches: replacing goes on behind the inserted text, while removing also takes occurrences that
 * a removal has joined together. Each table row runs through several functions that must agree,
 * and random texts compare WipeOff with a simple repeated search.
 */
#include "qxutil/strings/string_replace.h"

#include <gtest/gtest.h>

#include <random>

#include "both_widths.h"

namespace qx {
namespace {

using namespace std::literals;
using qxtest::ForBothWidths;
using qxtest::Wide;
namespace convert = fw::convert_util;

TEST(Replace, RunsLeftToRightAndSkipsWhatItInserted) {
  // In "aaa" the match at 0 is replaced and the search goes on at 2, which gives "ba". Replacing
  // "a" by "aa" ends only because inserted text is skipped. An empty `from` changes nothing and
  // counts 0.
  const struct {
    std::string text, from, to, result;
    size_t count;
  } kCases[] = {
      {"aaa", "aa", "b", "ba", 1},    {"banana", "a", "xyz", "bxyznxyznxyz", 3},
      {"aXa", "a", "aa", "aaXaa", 2}, {"aabb", "ab", "", "ab", 1},
      {"abc", "", "x", "abc", 0},     {"", "a", "x", "", 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text + ": " + c.from + " by " + c.to);
    ForBothWidths([&](auto S) {
      const auto from = S(c.from), to = S(c.to), result = S(c.result);
      auto text = S(c.text);
      EXPECT_EQ(StringReplaceAll(text, from, to), result);
      EXPECT_EQ(convert::Relpace(text.c_str(), from.c_str(), to.c_str()), result);
      EXPECT_EQ(StringReplaceAllInPlace(text, from, to), c.count);
      EXPECT_EQ(text, result);
      // The assignment yields text itself, so each call starts from the original again.
      EXPECT_EQ(StringReplaceAll(from, to, text = S(c.text)), c.count);
      EXPECT_EQ(text, result);
      EXPECT_EQ(fw::string_util::StringReplaceAll(from, to, text = S(c.text)), c.count);
      EXPECT_EQ(text, result);
    });
    std::wstring text = Wide(c.text);
    convert::ReplaceAllSubSring(text, Wide(c.from), Wide(c.to));
    EXPECT_EQ(text, Wide(c.result));
  }
}

TEST(Replace, TheReplacementMayBeTheTextItself) {
  std::string text = "a-a";
  // Both matches must insert the old "a-a", even though text is being rewritten.
  StringReplaceAllInPlace(text, "a", text);
  EXPECT_EQ(text, "a-a-a-a");
}

TEST(Remove, AlsoTakesOccurrencesThatItCreates) {
  // Removing the inner "ab" of "aabb" leaves another "ab", which goes too. In "ababa" the leftmost
  // match is taken, leaving "ba".
  const struct {
    std::string text, part, result;
  } kCases[] = {
      {"aabb", "ab", ""}, {"xaabby", "ab", "xy"}, {"ababa", "aba", "ba"}, {"ab", "", "ab"}};
  ForBothWidths([&](auto S) {
    for (const auto& c : kCases) {
      auto text = S(c.text);
      EXPECT_EQ(convert::WipeOff(text.c_str(), S(c.part).c_str()), S(c.result)) << c.text;
      fw::string_util::Remove(text, S(c.part));
      EXPECT_EQ(text, S(c.result)) << c.text;
    }
  });
  // The part is used only up to its zero byte, as "ab".
  EXPECT_EQ(WipeOff(L"aabbc"s, L"ab\0c"s), L"c");
}

TEST(Remove, OnePassAgreesWithSearchingFromTheStartEachTime) {
  std::mt19937 random(1);
  const auto make_text = [&](size_t length) {
    std::string text;
    while (text.size() < length) text += "ab"[random() % 2];
    return text;
  };
  for (int i = 0; i < 2000; ++i) {
    const std::string text = make_text(random() % 30), part = make_text(1 + random() % 4);
    std::string expected = text;
    // This is the reference: it searches from the start after every removal.
    for (size_t at; (at = expected.find(part)) != expected.npos;) expected.erase(at, part.size());
    ASSERT_EQ(WipeOff(text.c_str(), part.c_str()), expected) << text << " without " << part;
  }
}

TEST(Remove, SingleCharacters) {
  ForBothWidths([](auto S) {
    auto text = S("a97ba");
    EraseStringChar(text, 'a');
    EXPECT_EQ(text, S("97b"));
    // The character is passed by reference and here lies in the text that is changing.
    text = S("abanana");
    fw::string_util::Remove(text, text[0]);
    EXPECT_EQ(text, S("bnn"));
    EXPECT_EQ(convert::WipeOffRN(S("a\r\n b\n\r").c_str()), S("a b"));
  });
  // Only U+0020 is removed; the tab and the ideographic space stay.
  EXPECT_EQ(convert::MoveSpace(L" a\t b\u3000"), L"a\tb\u3000");
}

TEST(Remove, HtmlCleaningSparesTrailBytes) {
  EXPECT_EQ(convert::DoFomartToHtml("a<b>{c}#!\r\nd&\""), "abcd&\"");
  // A brace after 0x81 is the trail byte of a double-byte character and stays, so only the outer
  // braces go.
  EXPECT_EQ(convert::DoFomartToHtml("{\x81{\x81}}"), "\x81{\x81}");
}

}  // namespace
}  // namespace qx
