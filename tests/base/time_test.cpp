/*
 * Tests spans and points in time: their arithmetic, rounding, calendar fields and conversions to
 * time_t, double, JavaScript and FILETIME counts. Utc and Local turn a Time into an array of eight
 * fields, so that a whole calendar date can be compared at once. Null and Max are treated as
 * special values that must survive conversion, and the daylight saving test needs a process with
 * its own zone.
 */
#include "qxutil/base/time.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <limits>

#include "support/fresh_process.h"
#include "support/log_capture.h"

namespace qx {
namespace {

constexpr int64_t kMaxInt64 = std::numeric_limits<int64_t>::max();
constexpr double kMaxDouble = std::numeric_limits<double>::max();

// Monday 2013-01-14 22:20:30 UTC.
constexpr int64_t kMonday = 1'358'202'030;

using Fields = std::array<int, 8>;

Fields Utc(Time time) {
  // Starts with ones so that a failed conversion has to clear the fields to compare equal to
  // zeros.
  Time::Exploded exploded = {1, 1, 1, 1, 1, 1, 1, 1};
  time.UTCExplode(&exploded);
  // Compiles only while Exploded has the size of eight ints. The order is year, month, day of
  // week, day of month, hour, minute, second, millisecond.
  return std::bit_cast<Fields>(exploded);
}

Fields Local(Time time) {
  Time::Exploded exploded;
  time.LocalExplode(&exploded);
  return std::bit_cast<Fields>(exploded);
}

TEST(TimeDelta, TruncatesTowardZero) {
  const TimeDelta span = TimeDelta::FromDays(2) + TimeDelta::FromHours(12) +
                         TimeDelta::FromMinutes(1) + TimeDelta::FromMicroseconds(1500);
  EXPECT_EQ(span.InMicroseconds(), 216'060'001'500);
  EXPECT_EQ(span.InDays(), 2);
  // The span is about two and a half days, so rounding down would give -3 here.
  EXPECT_EQ((-span).InDays(), -2);
  EXPECT_EQ(span.InHours(), 60);
  EXPECT_EQ(span.InMinutes(), 3601);
  EXPECT_EQ((-span).InSeconds(), -216'060);
  EXPECT_EQ((-span).InMilliseconds(), -216'060'001);
  EXPECT_DOUBLE_EQ(span.InMillisecondsF(), 216'060'001.5);
  // Evaluated from the left: four spans, then two, and dividing by a span yields the plain number
  // 2.
  EXPECT_EQ(span * 4 / 2 / span, 2);
}

TEST(TimeDelta, RoundsMillisecondsUp) {
  // The usual way of rounding up, adding 999 before dividing, would overflow for kMaxInt64.
  const std::pair<int64_t, int64_t> kCases[] = {{0, 0},
                                                {1, 1},
                                                {1000, 1},
                                                {1001, 2},
                                                {-1000, 0},
                                                {-2000, -1},
                                                {kMaxInt64, kMaxInt64 / 1000 + 1}};
  for (const auto& [us, ms] : kCases) {
    EXPECT_EQ(TimeDelta::FromMicroseconds(us).InMillisecondsRoundedUp(), ms) << us;
  }
}

TEST(Time, ExportsItsConstants) {
  // Binding a reference needs the DLL's own copy.
  EXPECT_EQ(Time::kMicrosecondsPerWeek, 604'800'000'000);
  // The microseconds between 1601, where Time starts counting, and 1970: 11,644,473,600 seconds.
  EXPECT_EQ(Time::kTimeTToMicrosecondsOffset, 0x295E9648864000);
  EXPECT_EQ(Time::kMinLowResolutionThresholdMs, 16);
}

TEST(Time, ConvertsToAndFromOtherCounts) {
  const Time time = Time::FromTimeT(kMonday) + TimeDelta::FromMilliseconds(500);
  EXPECT_EQ(time.ToTimeT(), kMonday);
  EXPECT_EQ(time.ToDoubleT(), kMonday + 0.5);
  EXPECT_EQ(time.ToJsTime(), kMonday * 1000.0 + 500);
  // FILETIME counts 100-nanosecond steps from 1601, so this is 13,002,675,630.5 seconds times ten
  // million.
  EXPECT_EQ(std::bit_cast<int64_t>(time.ToFileTime()), 130'026'756'305'000'000);
  EXPECT_EQ(Time::FromDoubleT(kMonday + 0.5), time);
  EXPECT_EQ(Time::FromJsTime(kMonday * 1000.0 + 500), time);
  EXPECT_EQ(Time::FromFileTime(time.ToFileTime()), time);
  // -1 has to be read as one second before 1970, not as an error marker, which is where the extra
  // 1000 milliseconds come from.
  EXPECT_EQ(time - Time::FromTimeT(-1), TimeDelta::FromMilliseconds(kMonday * 1000 + 1500));
}

TEST(Time, NullAndMaxSurviveConversion) {
  for (const Time time : {Time(), Time::Max()}) {
    EXPECT_EQ(Time::FromFileTime(time.ToFileTime()), time);
    EXPECT_EQ(Time::FromTimeT(time.ToTimeT()), time);
    EXPECT_EQ(Time::FromDoubleT(time.ToDoubleT()), time);
  }
  // Max has a mark in each format: all bits set in a FILETIME, the largest double in JavaScript
  // time and kMaxInt64 in time_t.
  EXPECT_EQ(std::bit_cast<int64_t>(Time::Max().ToFileTime()), -1);
  EXPECT_EQ(Time::Max().ToJsTime(), kMaxDouble);
  EXPECT_TRUE(Time::FromJsTime(kMaxDouble).is_max());
  EXPECT_TRUE(Time::FromDoubleT(NAN).is_null());
  EXPECT_EQ(Time::FromJsTime(0), Time::UnixEpoch());
  EXPECT_EQ(Time::FromInternalValue(0x7fd6a169b779bffe).ToTimeT(), 9'200'083'089'654);
  // This value is kMaxInt64 less the offset between 1601 and 1970. Here the result switches to
  // kMaxInt64, while one microsecond less still gives real seconds.
  EXPECT_EQ(Time::FromInternalValue(0x7fd6a169b779bfff).ToTimeT(), kMaxInt64);
  // The seconds alone would fit as microseconds, but adding the offset to 1601 would overflow, so
  // the result is held at Max.
  EXPECT_TRUE(Time::FromTimeT(kMaxInt64 / 1'000'000).is_max());
}

TEST(Time, ExplodesInUtcAndLocally) {
  const Time time = Time::FromTimeT(kMonday) + TimeDelta::FromMilliseconds(999);
  EXPECT_EQ(Utc(time), (Fields{2013, 1, 1, 14, 22, 20, 30, 999}));
  EXPECT_EQ(Local(time), (Fields{2013, 1, 2, 15, 6, 20, 30, 999}));
  // The day of week is given as 0, a wrong value for this Monday, and the time still matches: it
  // is ignored on the way in.
  EXPECT_EQ(Time::FromUTCExploded({2013, 1, 0, 14, 22, 20, 30, 999}), time);
  EXPECT_EQ(Time::FromLocalExploded({2013, 1, 0, 15, 6, 20, 30, 999}), time);
  // Local time is eight hours ahead and already on the 15th, whose midnight is 16:00 UTC on the
  // 14th.
  EXPECT_EQ(Utc(time.LocalMidnight()), (Fields{2013, 1, 1, 14, 16, 0, 0, 0}));
}

TEST(Time, FollowsDaylightSaving) {
  if (!qxtest::InFreshProcess({.zone = "EST5EDT"})) return;
  const Time summer = Time::FromUTCExploded({2013, 7, 0, 1, 12, 0, 0, 0});
  // Summer is four hours behind UTC and, in the next case, January five.
  EXPECT_EQ(Local(summer), (Fields{2013, 7, 1, 1, 8, 0, 0, 0}));
  EXPECT_EQ(Local(Time::FromTimeT(kMonday)), (Fields{2013, 1, 1, 14, 17, 20, 30, 0}));

  Time parsed;
  ASSERT_TRUE(Time::FromString("Jul 1 2013 8:00", &parsed));
  EXPECT_EQ(parsed, summer);
  // In 1960 the standard five hours are applied although it is July, so 8:00 becomes 13:00 UTC.
  ASSERT_TRUE(Time::FromString("Jul 1 1960 8:00", &parsed));
  EXPECT_EQ(Utc(parsed), (Fields{1960, 7, 5, 1, 13, 0, 0, 0}));
}

TEST(Time, ReportsWhatTheCalendarCannotHold) {
  qxtest::LogCapture log;
  // A time before 1601 gives zeros silently, whereas Max gives zeros together with a report.
  EXPECT_EQ(Utc(Time::FromInternalValue(-1)), Fields{});
  EXPECT_EQ(log.TakeMessages(), "");
  EXPECT_EQ(Utc(Time::Max()), Fields{});
  EXPECT_EQ(log.TakeMessages(), "Check failed: false. Unable to convert time, don't know why");
  EXPECT_TRUE(Time::FromUTCExploded({2013, 13, 0, 1, 0, 0, 0, 0}).is_null());
  EXPECT_EQ(log.TakeMessages(), "Check failed: false. Unable to convert time");
}

}  // namespace
}  // namespace qx
