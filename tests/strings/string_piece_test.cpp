/*
 * Checks StringPiece and the search and copy functions in qx::internal that work on it. The cases
 * centre on the edges: null, embedded zero bytes, pieces without a terminator, and positions at or
 * past the end.
 */
#include "qxutil/strings/string_piece.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>

namespace qx {
namespace {

using namespace std::literals;

constexpr size_t npos = StringPiece::npos;

TEST(StringPiece, TakesNullAsEmptyAndKeepsZeroBytes) {
  EXPECT_TRUE(StringPiece(static_cast<const char*>(nullptr)).empty());
  EXPECT_TRUE(StringPiece16(static_cast<const wchar_t*>(nullptr)).empty());

  const std::string text = "a\0b"s;
  std::ostringstream stream;
  // The width of 10 must add no padding, and the zero byte must be written too.
  stream << std::setw(10) << StringPiece(text) << StringPiece();
  EXPECT_EQ(stream.str(), text);
}

TEST(StringPiece, ComparesWithEveryKindOfText) {
  // A 'd' follows the piece in memory, so comparisons must stop at its length.
  const StringPiece piece("abcd", 3);
  EXPECT_TRUE(piece == StringPiece("abc") && piece == "abc" && "abc"s == piece && piece == "abc"sv);
  EXPECT_TRUE(piece != "abcd" && piece != "ab"s && "abd"sv != piece);
  const StringPiece16 wide(L"abcd", 3);
  EXPECT_TRUE(wide == L"abc" && L"abc"s == wide && wide != L"abd"sv);
}

TEST(StringPiece, SearchesFromAPosition) {
  EXPECT_EQ(internal::find("abcabc", "bc", 2), 4u);
  // An empty text is found at any position up to the size, 3, but not beyond.
  EXPECT_EQ(internal::find("abc", "", 3), 3u);
  EXPECT_EQ(internal::find("abc", "", 4), npos);
  EXPECT_EQ(internal::find("abca", 'a', 1), 3u);
  // The match at 4 begins after position 3, so the earlier one counts.
  EXPECT_EQ(internal::rfind("abcabc", "bc", 3), 1u);
  EXPECT_EQ(internal::rfind("abcabc", "", 10), 6u);
  EXPECT_EQ(internal::rfind("abca", 'a', npos), 3u);
  // 0xFF is negative where char is signed, which matters if it indexes a table.
  EXPECT_EQ(internal::find_first_of("a\xFF/", "/\xFF", 0), 1u);
  EXPECT_EQ(internal::find_last_of("a/b\\c", "/\\", npos), 3u);
  EXPECT_EQ(internal::find_first_not_of("abc", "ab", 0), 2u);
  EXPECT_EQ(internal::find_first_not_of("aab", 'a', 0), 2u);
  EXPECT_EQ(internal::find_last_not_of("abb", 'b', npos), 0u);
  EXPECT_EQ(internal::find_last_not_of("abc", "", 10), 2u);
}

TEST(StringPiece, AnEmptySetIsNeverFoundBeforeThePosition) {
  // Nothing is excluded, so the character at the position itself qualifies.
  EXPECT_EQ(internal::find_first_not_of("abc", "", 2), 2u);
  EXPECT_EQ(internal::find_first_not_of("abc", "", 3), npos);
}

TEST(StringPiece, CopiesAreClampedToThePiece) {
  EXPECT_EQ(internal::substr("abc", 1, npos).as_string(), "bc");
  EXPECT_TRUE(internal::substr("abc", 5, 1).empty());

  char buffer[] = "....";
  EXPECT_EQ(internal::copy("abc", buffer, 4, 1), 2u);
  EXPECT_EQ(internal::copy("abc", buffer, 4, 9), 0u);
  // The remaining dots show that copy adds no terminator.
  EXPECT_STREQ(buffer, "bc..");

  std::string target = "old";
  internal::CopyToString({"abc", 2}, &target);
  internal::AppendToString({"xyz", 1}, &target);
  EXPECT_EQ(target, "abx");
}

}  // namespace
}  // namespace qx
