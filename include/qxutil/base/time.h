#pragma once

#include <atomic>
#include <compare>
#include <cstdint>
#include <limits>

#include "qxutil/base/export.h"
#include "qxutil/base/windows.h"

namespace qx {

/// A signed span of time, counted in microseconds. Arithmetic wraps on overflow.
class TimeDelta {
 public:
  constexpr TimeDelta() = default;

  /// A span of that many units.
  static constexpr TimeDelta FromDays(int64_t days) { return TimeDelta(kDay) * days; }
  static constexpr TimeDelta FromHours(int64_t hours) { return TimeDelta(kHour) * hours; }
  static constexpr TimeDelta FromMinutes(int64_t minutes) { return TimeDelta(kMinute) * minutes; }
  static constexpr TimeDelta FromSeconds(int64_t seconds) { return TimeDelta(kSecond) * seconds; }
  static constexpr TimeDelta FromMilliseconds(int64_t ms) { return TimeDelta(kMillisecond) * ms; }
  static constexpr TimeDelta FromMicroseconds(int64_t us) { return TimeDelta(us); }

  /// The span of that many performance-counter ticks; 0 unless TimeTicks::IsHighResClockWorking().
  QX_API static TimeDelta FromQPCValue(int64_t counter);

  /// The stored form, for keeping a span and restoring it.
  static constexpr TimeDelta FromInternalValue(int64_t value) { return TimeDelta(value); }
  constexpr int64_t ToInternalValue() const { return us_; }

  /// Whole units, truncated toward zero.
  constexpr int InDays() const { return static_cast<int>(us_ / kDay); }
  constexpr int InHours() const { return static_cast<int>(us_ / kHour); }
  constexpr int InMinutes() const { return static_cast<int>(us_ / kMinute); }
  constexpr int64_t InSeconds() const { return us_ / kSecond; }
  constexpr int64_t InMilliseconds() const { return us_ / kMillisecond; }
  constexpr int64_t InMicroseconds() const { return us_; }

  /// Units with their fraction.
  constexpr double InSecondsF() const { return static_cast<double>(us_) / kSecond; }
  constexpr double InMillisecondsF() const { return static_cast<double>(us_) / kMillisecond; }

  /// Milliseconds, never fewer than the span: (microseconds + 999) / 1000. That is the ceiling only
  /// for spans that are not negative; -1 ms gives 0.
  constexpr int64_t InMillisecondsRoundedUp() const {
    return us_ > 0 ? (us_ - 1) / kMillisecond + 1 : (us_ + kMillisecond - 1) / kMillisecond;
  }

  constexpr TimeDelta operator+(TimeDelta other) const { return FromBits(bits() + other.bits()); }
  constexpr TimeDelta operator-(TimeDelta other) const { return FromBits(bits() - other.bits()); }
  constexpr TimeDelta operator-() const { return TimeDelta() - *this; }
  constexpr TimeDelta operator*(int64_t factor) const {
    return FromBits(bits() * static_cast<uint64_t>(factor));
  }

  /// Division truncates toward zero. The divisor must not be zero.
  constexpr TimeDelta operator/(int64_t divisor) const { return TimeDelta(us_ / divisor); }
  constexpr int64_t operator/(TimeDelta divisor) const { return us_ / divisor.us_; }

  constexpr TimeDelta& operator+=(TimeDelta other) { return *this = *this + other; }
  constexpr TimeDelta& operator-=(TimeDelta other) { return *this = *this - other; }
  constexpr TimeDelta& operator*=(int64_t factor) { return *this = *this * factor; }
  constexpr TimeDelta& operator/=(int64_t divisor) { return *this = *this / divisor; }

  constexpr auto operator<=>(const TimeDelta&) const = default;

 private:
  static constexpr int64_t kMillisecond = 1000;
  static constexpr int64_t kSecond = 1000 * kMillisecond;
  static constexpr int64_t kMinute = 60 * kSecond;
  static constexpr int64_t kHour = 60 * kMinute;
  static constexpr int64_t kDay = 24 * kHour;

  constexpr explicit TimeDelta(int64_t us) : us_(us) {}

  // Unsigned arithmetic keeps sums with Time::Max() defined.
  constexpr uint64_t bits() const { return static_cast<uint64_t>(us_); }
  static constexpr TimeDelta FromBits(uint64_t bits) {
    return TimeDelta(static_cast<int64_t>(bits));
  }

  int64_t us_ = 0;
};

namespace internal {

/// What the points of every clock share: microseconds from the clock's origin, with arithmetic and
/// ordering. `Point` is the deriving class, so points of different clocks do not mix.
template <class Point>
class TimePoint {
 public:
  /// True for the default value, which stands for "no time".
  constexpr bool is_null() const { return since_origin_ == TimeDelta(); }

  /// The stored form, for keeping a point and restoring it.
  static constexpr Point FromInternalValue(int64_t value) {
    Point point;
    point.since_origin_ = TimeDelta::FromInternalValue(value);
    return point;
  }
  constexpr int64_t ToInternalValue() const { return since_origin_.ToInternalValue(); }

  friend constexpr Point& operator+=(Point& point, TimeDelta span) {
    point.since_origin_ += span;
    return point;
  }
  friend constexpr Point& operator-=(Point& point, TimeDelta span) { return point += -span; }
  friend constexpr Point operator+(Point point, TimeDelta span) { return point += span; }
  friend constexpr Point operator+(TimeDelta span, Point point) { return point += span; }
  friend constexpr Point operator-(Point point, TimeDelta span) { return point -= span; }
  friend constexpr TimeDelta operator-(Point later, Point earlier) {
    return later.since_origin_ - earlier.since_origin_;
  }

  friend constexpr auto operator<=>(const TimePoint&, const TimePoint&) = default;

 private:
  TimeDelta since_origin_;
};

}  // namespace internal

/// A point on the wall clock, in microseconds since 1601-01-01 00:00:00 UTC. It moves when the
/// system time is set: measure spans with TimeTicks. Every function may be called on any thread.
class QX_API Time : public internal::TimePoint<Time> {
 public:
  static const int64_t kMillisecondsPerSecond = 1000;
  static const int64_t kMicrosecondsPerMillisecond = 1000;
  static const int64_t kMicrosecondsPerSecond = 1'000'000;
  static const int64_t kMicrosecondsPerMinute = 60 * kMicrosecondsPerSecond;
  static const int64_t kMicrosecondsPerHour = 60 * kMicrosecondsPerMinute;
  static const int64_t kMicrosecondsPerDay = 24 * kMicrosecondsPerHour;
  static const int64_t kMicrosecondsPerWeek = 7 * kMicrosecondsPerDay;
  static const int64_t kNanosecondsPerMicrosecond = 1000;
  static const int64_t kNanosecondsPerSecond = 1'000'000'000;

  /// The microseconds from 1601 to 1970.
  static const int64_t kTimeTToMicrosecondsOffset = 11'644'473'600'000'000;

  /// The granularity of the system timer at its normal resolution.
  static const int kMinLowResolutionThresholdMs = 16;

  /// A calendar date with a time of day.
  struct Exploded {
    int year;          ///< In full: 2012.
    int month;         ///< 1 to 12.
    int day_of_week;   ///< 0 is Sunday. Ignored when converting to a Time.
    int day_of_month;  ///< 1 to 31.
    int hour;
    int minute;
    int second;
    int millisecond;
  };

  /// The current time, in whole ticks since the system time was last read. That happens about once
  /// a minute, and the result may then step in either direction.
  static Time Now();

  /// Reads the system time afresh, and makes it the base of later Now() calls.
  static Time NowFromSystemTime();

  /// 1970-01-01 00:00:00 UTC.
  static constexpr Time UnixEpoch() { return FromInternalValue(kTimeTToMicrosecondsOffset); }

  /// Later than every other time. The conversions below map it to and from their own largest value.
  static constexpr Time Max() { return FromInternalValue((std::numeric_limits<int64_t>::max)()); }
  constexpr bool is_max() const { return *this == Max(); }

  /// A zero FILETIME is the null time. A time before 1601 has no FILETIME.
  static Time FromFileTime(FILETIME file_time);
  FILETIME ToFileTime() const;

  /// Seconds since 1970. Zero (and NaN) stands for the null time, not for the epoch.
  static Time FromTimeT(int64_t seconds);
  int64_t ToTimeT() const;
  static Time FromDoubleT(double seconds);
  double ToDoubleT() const;

  /// Milliseconds since 1970. Here 0.0 is read as the epoch, though the null time also gives 0.0.
  static Time FromJsTime(double milliseconds);
  double ToJsTime() const;

  /// Fills in the date and time of day; all zeros for a time that the calendar cannot hold.
  void UTCExplode(Exploded* exploded) const { Explode(false, exploded); }
  void LocalExplode(Exploded* exploded) const { Explode(true, exploded); }

  /// The time of a date and time of day; the null time if there is no such date.
  static Time FromUTCExploded(const Exploded& exploded) { return FromExploded(false, exploded); }
  static Time FromLocalExploded(const Exploded& exploded) { return FromExploded(true, exploded); }

  /// The start of this time's local day.
  Time LocalMidnight() const;

  /// Parses text as ParseFreeFormTime() does, taking text without a zone as local time.
  /// On failure returns false and leaves `parsed_time` alone.
  static bool FromString(const char* time_string, Time* parsed_time);

  /// Allows or forbids raising the system timer's resolution. Always call it on the same thread.
  static void EnableHighResolutionTimer(bool enable);

  /// Asks for, or gives back, a timer resolution of 1 ms. False if the system refuses, or if asking
  /// is not enabled. Giving back always counts, so do it only after a successful request.
  static bool ActivateHighResolutionTimer(bool activating);

  /// True while the fine resolution is enabled and requests for it outnumber those given back.
  static bool IsHighResolutionTimerInUse();

  /// The state behind the three functions above. Change it only through them.
  static std::atomic<bool> high_resolution_timer_enabled_;
  static std::atomic<int> high_resolution_timer_activated_;

 private:
  void Explode(bool is_local, Exploded* exploded) const;
  static Time FromExploded(bool is_local, const Exploded& exploded);
};

/// A point on a clock that never goes back, from an arbitrary origin. Every function may be called
/// on any thread. Those that use the performance counter expect an AtExitManager to exist.
class QX_API TimeTicks : public internal::TimePoint<TimeTicks> {
 public:
  /// The system's millisecond counter, carried on past its wrap every 49.7 days.
  static TimeTicks Now();

  /// The performance counter where it can be trusted, otherwise Now(). The two have different
  /// origins: compare a reading only with another from the same function.
  static TimeTicks HighResNow();

  /// The same as HighResNow().
  static TimeTicks NowFromSystemTraceTime();

  /// True if HighResNow() uses the performance counter. It does not on 64-bit AMD processors.
  static bool IsHighResClockWorking();

  /// How far the two clocks have drifted apart since the performance counter was first used.
  static int64_t GetQPCDriftMicroseconds();

  /// The point of a performance-counter reading; null unless IsHighResClockWorking().
  static TimeTicks FromQPCValue(int64_t counter);

 protected:
  using TickFunction = DWORD (*)();

  /// For tests: replaces the millisecond counter behind Now(), and returns the previous one.
  /// A reading below the last one is taken for a wrap.
  static TickFunction SetMockTickFunction(TickFunction tick_function);
};

}  // namespace qx
