#include "qxutil/common/packed_time.h"

#include <gtest/gtest.h>

#include <climits>

namespace fw::convert_util {
namespace {

TEST(PackedTime, WritesTimesOfDay) {
  const struct {
    int time;
    const wchar_t* with_seconds;
    const wchar_t* without;
  } rows[] = {{93005, L"09:30:05", L"09:30"},
              {7, L"00:00:07", L"00:00"},
              {0, L"0:00:00", L"00:00"},
              {1234567, L"12:34:67", L"12:34"}};
  for (const auto& row : rows) {
    EXPECT_EQ(GetTimeFromSecond(row.time, false), row.with_seconds);
    EXPECT_EQ(GetTimeFromSecond(row.time, true), row.without);
  }
  EXPECT_EQ(TransHM2M(930), 570);
  EXPECT_EQ(GetTimeFromMinute(545), L"09:05  ");
}

TEST(PackedTime, EachDateWriterHasItsAnswerToAShortDate) {
  EXPECT_EQ(GetTimeFromeYHM(20240105, 93000), L"01-05 09:30");
  EXPECT_EQ(GetTimeFromeYHM(2024015, 93000), L"");
  EXPECT_EQ(GetTimeFromeYMD(20240105), L"2024-01-05");
  EXPECT_EQ(GetTimeFromeYMD(240105), L"240105");
  EXPECT_EQ(ConvertTimeIntToWstring(20240105), L"2024-01-05");
  EXPECT_EQ(ConvertTimeIntToWstring(0), L"0-00-00");
}

TEST(PackedTime, WritesEachLayoutAndOmitsMidnight) {
  EXPECT_EQ(GetDateTimeString(20240105, 0, kDateInChinese), L"2024年01月05日");
  EXPECT_EQ(GetDateTimeString(20240105, 143005, kDateWithDashes), L"2024-01-05 14:30:05");
  EXPECT_EQ(GetDateTimeString(240105, 1, kDateWithSlashes), L"0024/01/05 00:00:01");
  EXPECT_EQ(GetDateTimeString(20240105, 93000, DATE_TIME_TYPE{9}), L"20240105 09:30:00");
  EXPECT_EQ(GetDateTimeString(4294967295, 0, DATE_TIME_TYPE{0}), L"-1");
  EXPECT_EQ(GetDateTimeString(2147483648, 0, DATE_TIME_TYPE{4}), L"-2147483648");
}

TEST(PackedTime, FieldsRollOverIntoAnInstant) {
  constexpr int64_t kNewYear2024 = 1'704'038'400;  // In UTC+8.
  EXPECT_EQ(GetGMTTime(20231301, 0), kNewYear2024);
  EXPECT_EQ(GetGMTTime(20240100, 24 * 60), kNewYear2024);
  EXPECT_EQ(GetGMTTime(20240032, -1), kNewYear2024 - 60);
  for (const int date : {0, 19691231, 30010102, INT_MAX, INT_MIN}) {
    EXPECT_EQ(GetGMTTime(date, 0), -1) << date;
  }
}

TEST(PackedTime, MovesLocalTimesOrGivesZero) {
  using namespace time_util;
  EXPECT_EQ(TimeChangeSeconds(20240131235959, 1), 20240201000000);
  EXPECT_EQ(TimeChangeSeconds(20240132000000, 0), 20240201000000);
  EXPECT_EQ(TimeChangeMinute(20240101000000, 61), 20240101010100);
  EXPECT_EQ(TimeChangeHour(20240101000000, -1), 20231231230000);
  EXPECT_EQ(TimeChangeDay(20240228120000, 36'525), 21240229120000);

  const std::pair<long long, long long> refused[] = {
      {0, 100'000},
      {19600101000000, 100'000},
      {LLONG_MAX, 0},
      {-20240101000000, 0},
      {20240101000000, -2'000'000'000},
      {20240101000000, LLONG_MAX},
      {20240101000000, 1LL << 57},
  };
  for (const auto& [time, amount] : refused) {
    EXPECT_EQ(TimeChangeSeconds(time, amount), 0) << time << " + " << amount;
    EXPECT_EQ(TimeChangeDay(time, amount), 0) << time << " + " << amount;
  }
}

}  // namespace
}  // namespace fw::convert_util
