#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "qxutil/base/windows.h"
#include "qxutil/common/packed_time.h"
#include "qxutil/common/qx_common.h"
#include "qxutil/common/time_count.h"
#include "qxutil/common/time_texts.h"
#include "support/fresh_process.h"

namespace qx {
namespace {

namespace convert = fw::convert_util;
using rav::time_count_util::CTimeCount;

constexpr int64_t kHour = 3600;
constexpr int64_t kDay = 24 * kHour;
constexpr int64_t kMarch5 = 1'709'596'800;  // 2024-03-05 00:00:00 UTC, a Tuesday.
constexpr int64_t kJuly1 = 1'719'792'000;   // 2024-07-01 00:00:00 UTC.
constexpr char kFormat[] = "%Y-%m-%d %H:%M:%S";

// Checks noon of a summer day in the process's zone, whose standard time is `hours_east` of UTC.
void ExpectConversions(int hours_east, const char* true_local_time) {
  const int64_t midnight = kJuly1 - hours_east * kHour;
  const int64_t noon = midnight + 12 * kHour;
  const int64_t noon_ms = noon * 1000 + 7;

  EXPECT_EQ(QXCommon::str2time("2024-07-01 12:00:00", kFormat), noon);
  EXPECT_EQ(QXCommon::tm2str(noon, kFormat), "2024-07-01 12:00:00");
  EXPECT_EQ(rav::tutil::str2time("2024-07-01 12:00:00", kFormat), noon);
  EXPECT_EQ(rav::tutil::tm2str(noon, kFormat), "2024-07-01 12:00:00");
  EXPECT_EQ(QXCommon::tm2GMTstr(kJuly1), "Mon, 01 Jul 2024 00:00:00 GMT");
  EXPECT_EQ(QXCommon::ms2str(noon_ms), true_local_time);

  EXPECT_EQ(QXCommon::msToTimeString(noon_ms), "20240701-120000-007");
  EXPECT_EQ(QXCommon::timeStringToMs("20240701-120000-007"), noon_ms);
  EXPECT_EQ(QXCommon::msToNowMs(noon_ms), midnight * 1000);
  EXPECT_EQ(QXCommon::msToNowSeconds(midnight * 1000 + 1999), 1);
  EXPECT_EQ(QXCommon::dateToSecond("2024-07-01"), midnight);
  EXPECT_EQ(QXCommon::dateToMs("20240701"), midnight * 1000);
  EXPECT_EQ(QXCommon::secondsToDateInt(midnight), 20240701);
  EXPECT_EQ(QXCommon::secondsToDateString(midnight - 1), "20240630");
  EXPECT_EQ(QXCommon::secondsToMonthString(midnight - 1), "2024-06");
  EXPECT_EQ(QXCommon::nextDate(20240101, 182), 20240701);
  EXPECT_EQ(QXCommon::prevDate("19700102"), "19700101");

  const int64_t exchange_noon = kJuly1 + 4 * kHour;
  EXPECT_EQ(convert::ConvertBeijinZone2SystemZone(exchange_noon), noon);
  EXPECT_EQ(convert::ConvertSystemZone2BeijinZone(noon), exchange_noon);
  EXPECT_EQ(convert::GetTimeFromGMT(exchange_noon + 119), 202407011201);
  EXPECT_EQ(convert::GetGMTTime(20240701, 12 * 60), noon);
  EXPECT_EQ(fw::time_util::TimeChangeSeconds(20240701120000, 1), 20240701120001);
}

TEST(TimeConversion, HoldsEastOfUtc) { ExpectConversions(8, "2024-07-01 12:00:00.007"); }

TEST(TimeConversion, HoldsInUtc) {
  if (!qxtest::InFreshProcess({.zone = "UTC"})) return;
  ExpectConversions(0, "2024-07-01 12:00:00.007");
}

TEST(TimeConversion, KeepsToStandardTimeUnderDaylightSaving) {
  if (!qxtest::InFreshProcess({.zone = "EST5EDT"})) return;
  ExpectConversions(-5, "2024-07-01 13:00:00.007");
  EXPECT_EQ(QXCommon::tm2str(kJuly1, "%z"), "-0500");
  // The clocks went forward in the night to 10 March.
  EXPECT_EQ(fw::time_util::TimeChangeDay(20240309120000, 1), 20240310130000);
}

TEST(TimeConversion, OnlyTheZoneShiftsSeeAChangeOfZone) {
  if (!qxtest::InFreshProcess()) return;
  EXPECT_EQ(QXCommon::tm2str(kJuly1, "%H"), "08");
  EXPECT_EQ(rav::tutil::tm2str(kJuly1, "%H"), "08");
  ASSERT_EQ(::_putenv("TZ=UTC0"), 0);
  EXPECT_EQ(convert::ConvertBeijinZone2SystemZone(0), 8 * kHour);
  EXPECT_EQ(QXCommon::tm2str(kJuly1, "%H"), "08");
  EXPECT_EQ(rav::tutil::tm2str(kJuly1, "%H"), "08");
}

TEST(TimeConversion, TutilReadsAndWritesInstantsWithOffsetsTakenApart) {
  if (!qxtest::InFreshProcess()) return;
  EXPECT_EQ(rav::tutil::str2time("2024-07-01 08", "%Y-%m-%d %H"), kJuly1);
  ASSERT_EQ(::_putenv("TZ=UTC0"), 0);
  EXPECT_EQ(rav::tutil::tm2str(kJuly1, "%H"), "00");
  EXPECT_EQ(rav::tutil::str2time("2024-07-01 08", "%Y-%m-%d %H"), kJuly1);
}

TEST(TimeConversion, ATextWithoutAnInstantGivesZero) {
  const struct {
    const char* text;
    const char* format;
    int64_t expected;
  } rows[] = {
      {"soon", "%F", 0},
      {"14:30", "%R", 0},
      {"1969-12-31", "%F", 0},
      {"1970-01-01", "%F", -8 * kHour},
      {"3000-12-31", "%F", 32'535'129'600 - 8 * kHour},
      {"3001-01-01", "%F", 0},
      {"2024-03", "%Y-%m", kMarch5 - 5 * kDay - 8 * kHour},
      {"1709596800", "%s", kMarch5 - 8 * kHour},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(QXCommon::str2time(row.text, row.format), row.expected) << row.text;
    EXPECT_EQ(rav::tutil::str2time(row.text, row.format), row.expected) << row.text;
  }
  for (const char* text : {"20241399-141516-007", "20240305-141516-7", "20240305-141516", ""}) {
    EXPECT_EQ(QXCommon::timeStringToMs(text), 0) << text;
  }
  EXPECT_EQ(QXCommon::timeStringToMs("19700101-080000-007"), 7);
}

TEST(TimeConversion, WritesEveryStandardDirective) {
  const struct {
    const char* date;
    std::string format;
    std::string expected;
  } rows[] = {
      {"2024-03-05", "%F %T|%D|%R|%r", "2024-03-05 14:07:09|03/05/24|14:07|02:07:09 PM"},
      {"2024-03-05", "%C|%e|%h|%n%t|%z", "20| 5|Mar|\n\t|+0800"},
      {"2024-03-05", "%A %B %j %U %W %w %y", "Tuesday March 065 09 10 2 24"},
      {"2024-03-05", "%%F %EY %Od %#d", "%F 2024 05 5"},
      {"2024-03-05", "%Y\xC4\xEA%m\xD4\xC2",
       "2024\xC4\xEA"
       "03\xD4\xC2"},
      {"2021-01-03", "%G-W%V-%u %g", "2020-W53-7 20"},
      {"2024-12-30", "%G-W%V-%u %g", "2025-W01-1 25"},
      {"2020-12-31", "%G-W%V-%u %g", "2020-W53-4 20"},
      {"2024-03-05", "%Y %q", ""},
      {"2024-03-05", "%Y %", ""},
      {"2024-03-05", std::string(250, 'x') + "%Y", std::string(250, 'x') + "2024"},
      {"2024-03-05", std::string(251, 'x') + "%Y", ""},
  };
  for (const auto& row : rows) {
    tm fields{};
    QXCommon::tm2tm(QXCommon::str2time(row.date + std::string(" 14:07:09"), kFormat), fields);
    EXPECT_EQ(QXCommon::tm2str(fields, row.format), row.expected) << row.format;
    EXPECT_EQ(rav::tutil::tm2str(fields, row.format), row.expected) << row.format;
  }
}

TEST(TimeConversion, WritesARecordWithoutADateButNotABrokenOne) {
  tm fields{};
  ASSERT_EQ(QXCommon::str2tm("14:30", "%R", fields), 0);
  EXPECT_EQ(QXCommon::tm2str(fields, "%R"), "14:30");
  fields.tm_mon = 12;
  EXPECT_EQ(QXCommon::tm2GMTstr(fields), "");
}

TEST(TimeConversion, SplitsMillisecondsIntoSections) {
  const int64_t ms = (kMarch5 + 6 * kHour + 15 * 60 + 16) * 1000 + 70;
  std::string date, time, millis;
  EXPECT_TRUE(QXCommon::getSectionFromMs(ms, date, time, millis));
  EXPECT_FALSE(QXCommon::getSectionFromMs(INT64_MAX, date, time, millis));
  EXPECT_EQ(date + '|' + time + '|' + millis, "20240305|141516|070");
  EXPECT_EQ(QXCommon::getDateFromMs(ms), "20240305");
  EXPECT_EQ(QXCommon::getTimeFromMs(ms), "141516");
  EXPECT_EQ(QXCommon::ms2str(-1), "1970-01-01 08:00:00.-01");
}

TEST(TimeConversion, InstantsBeyondTheCalendarGiveNothing) {
  for (const int64_t instant : {INT64_MIN, INT64_MAX}) {
    EXPECT_EQ(QXCommon::tm2str(instant, kFormat), "");
    EXPECT_EQ(QXCommon::ms2str(instant), "");
    EXPECT_EQ(QXCommon::getDateFromMs(instant), "00000000");
    EXPECT_EQ(QXCommon::getTimeFromMs(instant), "000000");
    EXPECT_EQ(QXCommon::msToNowMs(instant), 0);
    EXPECT_EQ(QXCommon::secondsToDateInt(instant), 0);
    EXPECT_EQ(QXCommon::secondsToMondayString(instant), "");
    EXPECT_EQ(convert::GetTimeFromGMT(instant), 0);
  }
}

TEST(TimeConversion, TheMondayOfASundayIsTheNextDay) {
  EXPECT_EQ(QXCommon::secondsToMondayString(kMarch5 - 2 * kDay), "20240304");
  EXPECT_EQ(QXCommon::secondsToMondayString(kMarch5 + 4 * kDay), "20240304");
  EXPECT_EQ(QXCommon::secondsToMondayString(kMarch5 + 5 * kDay), "20240311");
}

// Repeats `read` until it has run within one second of the clock, and returns that second.
int64_t WithinOneSecond(auto read) {
  for (;;) {
    const int64_t second = ::_time64(nullptr);
    read();
    if (::_time64(nullptr) == second) return second;
  }
}

TEST(Clock, EveryFormShowsThePresent) {
  int64_t ms, us, day_seconds;
  timeval posix;
  std::string compact, precise, gmt, date, time;
  CTimeCount* const count = CTimeCount::GetInstance();
  const int64_t now = WithinOneSecond([&] {
    ms = QXCommon::now2ms();
    us = QXCommon::us();
    QXCommon::gettimeofday(posix);
    day_seconds = QXCommon::nowDaySeconds();
    compact = QXCommon::nowdate2str() + QXCommon::nowtime2str();
    precise = QXCommon::now2msstr();
    gmt = QXCommon::now2GMTstr();
    convert::GetCurSysDate(date);
    convert::GetCurSysTime(time);
    count->Init();
  });
  EXPECT_EQ(ms / 1000, now);
  EXPECT_EQ(us / 1'000'000, now);
  EXPECT_EQ(posix.tv_sec, now);
  EXPECT_EQ(day_seconds, (now + 8 * kHour) % kDay);
  EXPECT_EQ(compact, QXCommon::tm2str(now, "%Y%m%d%H%M%S"));
  EXPECT_EQ(precise.substr(0, precise.find('.')), QXCommon::tm2str(now, kFormat));
  EXPECT_EQ(gmt, QXCommon::tm2GMTstr(now));
  EXPECT_EQ(date + ' ' + time, QXCommon::tm2str(now, kFormat));
  const std::string start = QXCommon::tm2str(now, "%Y%m%d %T");
  EXPECT_EQ(count->GetStartTime(), std::wstring(start.begin(), start.end()));
  count->Release();
}

TEST(Clock, ATimeOfDayMovesToTomorrowWhenTwoSecondsPast) {
  int64_t just_past, past;
  const int64_t now = WithinOneSecond([&] {
    just_past = QXCommon::getNextAbsClockMs(QXCommon::nowDaySeconds() - 1);
    past = QXCommon::getNextAbsClockMs(QXCommon::nowDaySeconds() - 2);
  });
  EXPECT_EQ(just_past, (now - 1) * 1000);
  EXPECT_EQ(past, (now - 2) * 1000 + QXCommon::ONE_DAY_MS);
  EXPECT_EQ(QXCommon::timeToDaySec(9, 30), 34'200);
}

TEST(Clock, SleepsAndCountsWholeSeconds) {
  CTimeCount* const count = CTimeCount::GetInstance();
  const int64_t start = QXCommon::now2ms();
  const DWORD start_tick = ::GetTickCount();
  count->Init();
  QXCommon::sleep(1);
  QXCommon::msleep(100);
  EXPECT_GE(QXCommon::now2ms() - start, 1100);

  const unsigned long used = std::stoul(CTimeCount::GetInstance()->GetUseTime());
  EXPECT_GE(used, 1u);
  EXPECT_LE(used, (::GetTickCount() - start_tick) / 1000);

  count->Release();
  EXPECT_EQ(CTimeCount::GetInstance()->GetStartTime(), L"");
}

}  // namespace
}  // namespace qx
