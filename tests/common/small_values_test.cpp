#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "qxutil/common/address.h"
#include "qxutil/common/colors.h"
#include "qxutil/common/formula.h"
#include "qxutil/common/market_data.h"
#include "qxutil/common/shuffle.h"
#include "qxutil/files/guid.h"

namespace fw::convert_util {
namespace {

TEST(MarketData, StockTextsHaveACodeAndASuffix) {
  const struct {
    const char* stock;
    short market;
    const char* code;
  } rows[] = {{"600000.sh", 1, "600000"}, {"600000.SH", 1, "600000"}, {"600000.Sh", 0, "600000"},
              {"000001.sz", 0, "000001"}, {"600000", 0, ""},          {"a.sh.c", 0, ""}};
  for (const auto& row : rows) {
    short market = 9;
    std::string code = "old";
    ConvertToStock(row.stock, market, code);
    EXPECT_EQ(market, row.market) << row.stock;
    EXPECT_EQ(code, row.code) << row.stock;
  }
  EXPECT_EQ(ConveretStockToStr(0, "000001"), "000001.sz");
  EXPECT_EQ(ConveretStockToStr(1, "600000"), "600000.sh");
  EXPECT_EQ(ConveretStockToStr(2, "600000"), "600000.");
}

TEST(MarketData, ALargeTradeExceedsEitherLimit) {
  EXPECT_TRUE(IsDaDantrade(1001, 0, 100));
  EXPECT_FALSE(IsDaDantrade(1000, 2, 100));
  EXPECT_TRUE(IsDaDantrade(1000, 2.01, 100));
  EXPECT_TRUE(IsDaDantrade(1000, 1, 3'000'000));
}

TEST(MarketData, EachTypeHasItsMarkOfAMissingFigure) {
  EXPECT_TRUE(IsMeanlessData(87'654'321));
  EXPECT_TRUE(IsMeanlessData(int64_t{87'654'321}));
  EXPECT_FALSE(IsMeanlessData(7'654'321));
  EXPECT_TRUE(IsMeanlessData(7'654'321.0f));
  EXPECT_TRUE(IsMeanlessData(NAN));
  EXPECT_TRUE(IsMeanlessData(-HUGE_VAL));
  EXPECT_FALSE(IsMeanlessData(87'654'321.0));
  EXPECT_TRUE(IsMeanlessData(nullptr));
  EXPECT_TRUE(IsMeanlessData(std::string("\0a", 2)));
  EXPECT_FALSE(IsMeanlessData("0"));
}

TEST(Colors, ComeAsTextsAndInTheSystemsOrder) {
  EXPECT_EQ(biz_util::GetGreenColorString(), L"#ff0fc351");
  EXPECT_EQ(biz_util::GetRedColorString(), L"#ffff3d3d");
  EXPECT_EQ(biz_util::GetWhiteColorString(), L"#ffd3d9de");
  EXPECT_EQ(RGB2BGR(biz_util::GetGreenColorDWORD()), 0x0051C30Fu);
}

TEST(Formula, LosesItsNoteAndLineBreaks) {
  EXPECT_EQ(zb_utils::GetFormulaStrWithhoutNotes("note}}AFXMA(C,\r\n5)}}AFX"), "MA(C,5)}}AFX");
  EXPECT_EQ(zb_utils::GetFormulaStrWithhoutNotes("A\nB}}"), "AB}}");
}

TEST(Formula, NamesMayNotHoldPunctuation) {
  std::wstring forbidden;
  for (wchar_t c = 1; c != 0; ++c) {
    const wchar_t name[] = {L'M', c, L'5', L'\0'};
    if (zb_utils::IsHasInvalidStr(name)) forbidden += c;
  }
  EXPECT_EQ(forbidden,
            L"!\"#$%&'()*+,-./:;<=>?@[\\]^`{|}~\u00B7\u2014\u2018\u2019\u201C\u201D\u2026\u3001"
            L"\u3002\u300A\u300B\u3010\u3011\uFF01\uFF08\uFF09\uFF0C\uFF1A\uFF1B\uFF1F\uFF5B\uFF5D"
            L"\uFFE5");
}

TEST(Address, SplitsAtTheLastColon) {
  const struct {
    const char* address;
    bool parsed;
    const char* host;
    int port;
  } rows[] = {{"127.0.0.1:8080", true, "127.0.0.1", 8080},
              {"a:b: 9x", true, "a:b", 9},
              {"host:", true, "host", 0},
              {"host", false, "old", -1}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.address);
    std::string host = "old";
    int port = -1;
    EXPECT_EQ(ParseAddr(row.address, host, port), row.parsed);
    EXPECT_EQ(host, row.host);
    EXPECT_EQ(port, row.port);
  }
}

TEST(Shuffle, ReordersWithoutLosingAnything) {
  std::vector<std::string> ordered;
  RandomShuffle(ordered);
  for (int i = 0; i < 100; ++i) ordered.push_back(std::to_string(i));
  std::vector<std::string> shuffled = ordered;
  RandomShuffle(shuffled);
  EXPECT_NE(shuffled, ordered);
  EXPECT_TRUE(std::ranges::is_permutation(shuffled, ordered));
}

TEST(Guid, TheBracedFormHasNoDashes) {
  const GUID guid = {0x0B29FC40, 0x0A47, 0x0067, {0x03, 0x1D, 0x00, 0xDD, 0x01, 0x06, 0x62, 0xDA}};
  EXPECT_EQ(GuidToString(guid), "{0B29FC400A470067031D00DD010662DA}");
  EXPECT_NE(GuidToString(CreateGuid()), GuidToString(CreateGuid()));
}

}  // namespace
}  // namespace fw::convert_util
