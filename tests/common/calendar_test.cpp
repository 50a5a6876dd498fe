#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <string>
#include <vector>

#include "qxutil/common/qx_common.h"

namespace qx {
namespace {

using namespace std::chrono;

int Packed(year_month_day date) {
  return int{date.year()} * 10000 + unsigned{date.month()} * 100 + unsigned{date.day()};
}

TEST(Calendar, AgreesWithTheStandardLibraryOnEveryDay) {
  const sys_days first = 1971y / January / 1;
  int week = 0;
  for (sys_days today = first; today <= sys_days(2100y / December / 31); today += days(1)) {
    const year_month_day parts = today;
    const int date = Packed(parts);
    const std::string text = std::to_string(date);
    const int tomorrow = Packed(today + days(1));
    const int yesterday = Packed(today - days(1));
    const int elapsed = (today - first).count();
    if (date % 10000 == 101) week = 0;
    if (weekday(today) == Monday) ++week;

    ASSERT_EQ(QXCommon::nextDate(date), tomorrow);
    ASSERT_EQ(QXCommon::prevDate(date), yesterday);
    ASSERT_EQ(QXCommon::nextDate(text), std::to_string(tomorrow));
    ASSERT_EQ(QXCommon::prevDate(text), std::to_string(yesterday));
    ASSERT_EQ(QXCommon::nextDate(19710101, elapsed), date);
    ASSERT_EQ(QXCommon::prevDate(19710101, -elapsed), date);
    ASSERT_EQ(QXCommon::prevDate(date, elapsed), 19710101) << date;
    ASSERT_EQ(QXCommon::dateToWeekday(text), weekday(today).c_encoding()) << date;
    ASSERT_EQ(QXCommon::dateToWeek(text), week) << date;
    ASSERT_EQ(QXCommon::lastDate(date, 'W'), Packed(today + (Saturday - weekday(today))));
    ASSERT_EQ(QXCommon::lastDate(date, 'M'), Packed(parts.year() / parts.month() / last));
  }
}

TEST(Calendar, MovesOddDatesInAnOrderlyWay) {
  EXPECT_EQ(QXCommon::nextDate("no date"), "19700102");
  EXPECT_EQ(QXCommon::nextDate(20230231), 20230304);
  EXPECT_EQ(QXCommon::nextDate(123, 0), 123);
  for (const int days : {INT_MIN, INT_MAX}) {
    EXPECT_EQ(QXCommon::nextDate(20240305, days), 0);
    EXPECT_EQ(QXCommon::prevDate(20240305, days), 0);
  }
}

TEST(Calendar, MovesMonthsAndYearsWithinTheirClamps) {
  const char* const months[][3] = {
      {"202405", "202406", "202404"}, {"202412", "202501", "202411"},
      {"202401", "202402", "202312"}, {"197001", "197002", "197012"},
      {"999912", "197001", "999911"}, {"202413", "202400", "202412"},
      {"202400", "202401", "202400"}, {"2024", "197001", "197001"},
  };
  for (const auto& [month, next, previous] : months) {
    EXPECT_EQ(QXCommon::nextMonth(month), next) << month;
    EXPECT_EQ(QXCommon::prevMonth(month), previous) << month;
  }
  const char* const years[][3] = {{"2024", "2025", "2023"},
                                  {"1970", "1971", "1970"},
                                  {"9999", "1970", "9998"},
                                  {"02024", "1970", "1970"}};
  for (const auto& [year, next, previous] : years) {
    EXPECT_EQ(QXCommon::nextYear(year), next) << year;
    EXPECT_EQ(QXCommon::prevYear(year), previous) << year;
  }
}

TEST(Calendar, NumbersThePeriodsOfADate) {
  const std::pair<const char*, std::vector<int>> rows[] = {
      {"20240815", {33, 8, 3, 2, 2024}},
      {"20240630", {26, 6, 2, 1, 2024}},
      {"20231001", {39, 10, 4, 2, 2023}},
      {"20241301", {0, 13, 0, 0, 2024}},
      {"20245", {0, 5, 0, 0, 2024}},
      {"2024+1", {0, 1, 0, 0, 2024}},
      {"0x1A", {0, 0, 0, 0, 26}},
      {"202", {0, 0, 0, 0, 202}},
      {"", {0, 0, 0, 0, 0}},
  };
  for (const auto& [date, expected] : rows) {
    std::vector<int> numbers;
    for (const char* kind : {"W", "M", "Q", "S", "Y"})
      numbers.push_back(QXCommon::dateTo(date, kind));
    EXPECT_EQ(numbers, expected) << date;
  }
  EXPECT_EQ(QXCommon::dateTo("20240815", "q"), 0);
  EXPECT_EQ(QXCommon::dateTo("20240815", "QQ"), 0);
}

TEST(Calendar, FindsTheLastDateOfAPeriod) {
  const struct {
    int date;
    char kind;
    int expected;
  } rows[] = {
      {20240215, 'D', 20240215}, {20240331, 'Q', 20240331}, {20240401, 'Q', 20240630},
      {20240815, 'Q', 20240930}, {20241001, 'Q', 20241231}, {20240630, 'S', 20240630},
      {20240701, 'S', 20241231}, {20240215, 'Y', 20241231}, {20240215, 'm', -1},
      {20241301, 'M', -1},       {20240001, 'M', -1},       {20241301, 'Q', -1},
      {20240001, 'Q', -1},       {INT_MIN, 'Q', -1},        {20241301, 'W', -1},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(QXCommon::lastDate(row.date, row.kind), row.expected) << row.date << row.kind;
  }
}

TEST(Calendar, MatchingPeriodsIgnoresTheYear) {
  EXPECT_TRUE(QXCommon::matchPeriod(20230105, 20240110, "M"));
  EXPECT_FALSE(QXCommon::matchPeriod(20230105, 20240110, "Y"));
  EXPECT_FALSE(QXCommon::matchPeriod(20240107, 20240108, "W"));
  EXPECT_FALSE(QXCommon::matchPeriod(20240105, 20240105, "m"));
  EXPECT_FALSE(QXCommon::matchPeriod(0, 0, "M"));
}

TEST(Calendar, PicksOneTradingDayFromEachPeriod) {
  const std::vector<int> dates = {20230105, 20240102, 0,        20240103,
                                  -1,       20240105, 20240108, 20240401};
  const struct {
    std::pair<std::string, int> rule;
    int result;
    std::vector<int> picked;
  } rows[] = {
      {{"w", 1}, 0, {20230105, 20240102, 20240108, 20240401}},
      {{"M", -1}, 0, {20230105, 20240108, 20240401}},
      {{"Q", 2}, 0, {20240103}},
      {{"S", -5}, 0, {20240102}},
      {{"Y", 256}, 0, {}},
      {{"Y", 257}, -1, {}},
      {{"W", -6}, -1, {}},
      {{"M", 0}, -1, {}},
      {{"M", INT_MIN}, -1, {}},
      {{"D", 1}, -1, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.rule));
    std::vector<int> out = {7};
    EXPECT_EQ(QXCommon::getMatchPeriodDays(dates, row.rule, out), row.result);
    ASSERT_EQ(out.at(0), 7);
    EXPECT_EQ(std::vector(out.begin() + 1, out.end()), row.picked);
  }
}

}  // namespace
}  // namespace qx
