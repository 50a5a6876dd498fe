#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "qxutil/base/windows.h"
#include "qxutil/common/qx_common.h"

namespace qx {
namespace {

using namespace std::string_literals;

TEST(CommonText, TrimsASetOrOneWholeText) {
  EXPECT_EQ(QXCommon::trim("xyxabcyx", "xy", true), "abc");
  EXPECT_EQ(QXCommon::trimleft("xxax", "x", true), "ax");
  EXPECT_EQ(QXCommon::trimright("xaxx", "x", true), "xa");
  EXPECT_EQ(QXCommon::trim("xxx", "x", true), "");
  EXPECT_EQ(QXCommon::trim("xxabcxx", "x", false), "xabcx");
  EXPECT_EQ(QXCommon::trim("aba", "ab", false), "a");
  EXPECT_EQ(QXCommon::trimleft("abc", "abcd", false), "abc");
  EXPECT_EQ(QXCommon::trimright("abab", "ab", false), "ab");
}

TEST(CommonText, OnlyALaterKeyFindsInsertedText) {
  EXPECT_EQ(QXCommon::replace("aaa", "a", "aa"), "aaaaaa");
  EXPECT_EQ(QXCommon::replace("abc", "", "x"), "abc");
  EXPECT_EQ(QXCommon::replace("ab", {{"", "x"}, {"a", "b"}, {"b", "ac"}}), "acac");
}

TEST(CommonText, FillsAndClassifiesBytes) {
  EXPECT_EQ(QXCommon::outfill("7", '0', 3, false), "007");
  EXPECT_EQ(QXCommon::outfill("7", '.', 3, true), "7..");
  EXPECT_EQ(QXCommon::outfill("abcd", '0', 3, false), "abcd");
  EXPECT_EQ(QXCommon::upper("aZ\xE0"), "AZ\xE0");
  EXPECT_EQ(QXCommon::lower("aZ\xC0"), "az\xC0");
  EXPECT_TRUE(QXCommon::isdigit("0123456789"));
  for (const char* text : {"", "-1", "1 ", "1\xB2"}) EXPECT_FALSE(QXCommon::isdigit(text)) << text;
}

TEST(CommonText, AStarStandsForTheRestOfADottedPart) {
  const struct {
    const char* text;
    const char* pattern;
    bool matches;
  } rows[] = {{"1.25.3", "1.*.3", true}, {"1..3", "1.*.3", false}, {"abc", "ab*", true},
              {"ab", "ab*", false},      {"abc", "a*c", false},    {"1.2.3", "1.*", false},
              {"ab", "ab", true},        {"abc", "ab", false},     {"x", "", true},
              {"", "", false},           {"", "*", false}};
  for (const auto& row : rows) {
    EXPECT_EQ(QXCommon::matchPeriod(row.text, row.pattern), row.matches)
        << row.text << " by " << row.pattern;
  }
  EXPECT_TRUE(QXCommon::matchPeriod("1.2", std::vector{"2.*"s, "1.*"s}));
  EXPECT_FALSE(QXCommon::matchPeriod("1.2", std::vector<std::string>()));
}

TEST(CommonText, DumpsReadBack) {
  const std::string bytes = "\x00\xAB\xFF"s;
  const struct {
    const char* separator;
    uint64_t per_line;
    const char* dump;
  } rows[] = {{"", 0, "00abff"}, {" ", 2, "00 ab \nff "}, {", ", 1, "00, \nab, \nff, \n"}};
  for (const auto& row : rows) {
    EXPECT_EQ(QXCommon::bin2str(bytes, row.separator, row.per_line), row.dump);
    EXPECT_EQ(QXCommon::str2bin(row.dump, row.separator, row.per_line), bytes) << row.dump;
  }
  EXPECT_EQ(QXCommon::bin2str(nullptr, 3, "", 0), "");
}

TEST(CommonText, DumpReadersRefuseNothingAndKeepToTheBuffer) {
  EXPECT_EQ(QXCommon::str2bin("ABf", "", 0), "\xAB\x00"s);
  EXPECT_EQ(QXCommon::x2c("0g"), 16);
  EXPECT_EQ(QXCommon::x2c("1"), 0);

  unsigned char out[] = {1, 2};
  EXPECT_EQ(QXCommon::str2bin("ffff", out, -1), 0);
  EXPECT_EQ(QXCommon::str2bin("ffff", out, 1), 1);
  EXPECT_EQ(QXCommon::str2bin("abc", out, 2), 1);
  EXPECT_EQ(out[0], 0xAB);
  EXPECT_EQ(out[1], 2);
}

TEST(CommonText, TheHostNameIsThatOfWindowsSockets) {
  WSADATA sockets;
  ASSERT_EQ(::WSAStartup(MAKEWORD(2, 2), &sockets), 0);
  char name[256];
  ASSERT_EQ(::gethostname(name, sizeof(name)), 0);
  EXPECT_EQ(QXCommon::getHostName(), name);
  ::WSACleanup();
}

TEST(CommonNumbers, ReadsOnlyThePlainestSpellingOfASize) {
  const std::pair<const char*, uint64_t> sizes[] = {
      {"0", 0},
      {" 42\r\n", 42},
      {"18446744073709551615", UINT64_MAX},
      {"1.5K", 1536},
      {"0.1K", 102},
      {" 10 M", 10 << 20},
      {"2G", 1u << 31},
      {"8589934592G", uint64_t{1} << 63},
  };
  for (const auto& [text, size] : sizes) EXPECT_EQ(QXCommon::toSize(text, 5), size) << text;
  for (const char* text :
       {"", "K", " K", "042", "+1", "-1", "4.2", "10k", "1K ", "1.50K", "1e3K", "1.2345678K",
        "16777217K", "18446744073709551616", "17179869184G", "-1K", "infK", "nanK"}) {
    EXPECT_EQ(QXCommon::toSize(text, 5), 5u) << text;
  }
}

TEST(CommonNumbers, KnowsThePrimes) {
  int below_ten_thousand = 0;
  for (uint64_t n = 0; n < 10'000; ++n) below_ten_thousand += QXCommon::isPrimeNumber(n);
  EXPECT_EQ(below_ten_thousand, 1229);
  EXPECT_TRUE(QXCommon::isPrimeNumber(4'294'967'311));
  EXPECT_FALSE(QXCommon::isPrimeNumber(uint64_t{65'537} * 65'537));
}

TEST(CommonNumbers, ToleranceIsStrictAndInTheOperandsPrecision) {
  EXPECT_TRUE(QXCommon::equal(1.0, 1.5, 0.75f));
  EXPECT_FALSE(QXCommon::equal(1.5f, 1.0f, 0.5f));
  EXPECT_TRUE(QXCommon::equal(1.0, 1.5, 0.5 + 1e-12));
  EXPECT_FALSE(QXCommon::equal(1.0f, 1.5f, 0.5 + 1e-12));
  EXPECT_TRUE(QXCommon::equal(0.1 + 0.2, 0.3, QXCommon::_EPSILON_DOUBLE));
}

TEST(CommonNumbers, ContainersArePairedInOrder) {
  EXPECT_TRUE(QXCommon::equal(std::vector{1.0, 2.0}, std::vector{1.1, 2.1}, 0.2));
  EXPECT_FALSE(QXCommon::equal(std::vector{1.0, 2.0}, std::vector{2.0, 1.0}, 0.2));
  EXPECT_FALSE(QXCommon::equal(std::set{1.0f}, std::set{1.0f, 2.0f}, QXCommon::_EPSILON_FLOAT));

  std::unordered_set<double> rising, falling;
  for (int i = 0; i <= 50; ++i) {
    rising.insert(i);
    falling.insert(50.1 - i);
  }
  EXPECT_TRUE(QXCommon::equal(rising, falling, 0.2));
  rising.insert(NAN);
  EXPECT_FALSE(QXCommon::equal(rising, rising, 0.2));
}

}  // namespace
}  // namespace qx
