#include "qxutil/base/time.h"

#include <bit>
#include <cmath>

#include "base/clocks.h"
#include "base/system_time.h"
#include "qxutil/base/lazy_instance.h"
#include "qxutil/base/logging.h"
#include "qxutil/base/time_parser.h"

namespace qx {
namespace {

constexpr int64_t kMaxInt64 = std::numeric_limits<int64_t>::max();
constexpr int64_t kMinInt64 = std::numeric_limits<int64_t>::min();
constexpr double kMaxDouble = std::numeric_limits<double>::max();

constexpr int64_t kFileTimeUnitsPerMicrosecond = 10;
constexpr int64_t kMaxFileTime = -1;  // All bits set.

struct MainWallClock : detail::WallClock {
  MainWallClock() : WallClock([] { return TimeTicks::Now().ToInternalValue(); }) {}
};

constinit LeakyLazyInstance<MainWallClock> g_wall_clock;

// A plain cast is undefined for NaN and for values out of range.
int64_t Truncate(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(kMaxInt64)) return kMaxInt64;
  if (value <= static_cast<double>(kMinInt64)) return kMinInt64;
  return static_cast<int64_t>(value);
}

// Stops at Time::Max(), so that a date too far ahead does not come out in the past.
Time AfterUnixEpoch(int64_t microseconds) {
  const TimeDelta span = TimeDelta::FromMicroseconds(microseconds);
  return span >= Time::Max() - Time::UnixEpoch() ? Time::Max() : Time::UnixEpoch() + span;
}

}  // namespace

const int64_t Time::kMillisecondsPerSecond;
const int64_t Time::kMicrosecondsPerMillisecond;
const int64_t Time::kMicrosecondsPerSecond;
const int64_t Time::kMicrosecondsPerMinute;
const int64_t Time::kMicrosecondsPerHour;
const int64_t Time::kMicrosecondsPerDay;
const int64_t Time::kMicrosecondsPerWeek;
const int64_t Time::kNanosecondsPerMicrosecond;
const int64_t Time::kNanosecondsPerSecond;
const int64_t Time::kTimeTToMicrosecondsOffset;
const int Time::kMinLowResolutionThresholdMs;

constinit std::atomic<bool> Time::high_resolution_timer_enabled_ = false;
constinit std::atomic<int> Time::high_resolution_timer_activated_ = 0;

Time Time::Now() { return FromInternalValue(g_wall_clock.Get().Now()); }

Time Time::NowFromSystemTime() { return FromInternalValue(g_wall_clock.Get().Calibrate()); }

Time Time::FromFileTime(FILETIME file_time) {
  const auto units = std::bit_cast<int64_t>(file_time);
  return units == kMaxFileTime ? Max() : FromInternalValue(units / kFileTimeUnitsPerMicrosecond);
}

FILETIME Time::ToFileTime() const {
  if (is_max()) return std::bit_cast<FILETIME>(kMaxFileTime);
  const int64_t us = ToInternalValue();
  DCHECK(us >= 0LL) << "Time is less than 0, negative values are not representable in FILETIME";
  return std::bit_cast<FILETIME>(static_cast<uint64_t>(us) * kFileTimeUnitsPerMicrosecond);
}

Time Time::FromTimeT(int64_t seconds) {
  if (seconds == 0) return Time();
  if (seconds > kMaxInt64 / kMicrosecondsPerSecond) return Max();
  return AfterUnixEpoch(TimeDelta::FromSeconds(seconds).InMicroseconds());
}

int64_t Time::ToTimeT() const {
  if (is_null()) return 0;
  if (ToInternalValue() >= kMaxInt64 - kTimeTToMicrosecondsOffset) return kMaxInt64;
  return (*this - UnixEpoch()).InSeconds();
}

Time Time::FromDoubleT(double seconds) {
  if (seconds == 0 || std::isnan(seconds)) return Time();
  return FromInternalValue(
      Truncate(seconds * kMicrosecondsPerSecond + static_cast<double>(kTimeTToMicrosecondsOffset)));
}

double Time::ToDoubleT() const {
  if (is_null()) return 0;
  return is_max() ? kMaxDouble : (*this - UnixEpoch()).InSecondsF();
}

Time Time::FromJsTime(double milliseconds) {
  return AfterUnixEpoch(Truncate(milliseconds * kMicrosecondsPerMillisecond));
}

double Time::ToJsTime() const {
  if (is_null()) return 0;
  return is_max() ? kMaxDouble : (*this - UnixEpoch()).InMillisecondsF();
}

void Time::Explode(bool is_local, Exploded* exploded) const {
  *exploded = {};
  if (ToInternalValue() < 0) return;
  const std::optional<SYSTEMTIME> fields = detail::ToSystemTime(*this, is_local);
  if (!fields) {
    NOTREACHED() << "Unable to convert time, don't know why";
    return;
  }
  *exploded = {.year = fields->wYear,
               .month = fields->wMonth,
               .day_of_week = fields->wDayOfWeek,
               .day_of_month = fields->wDay,
               .hour = fields->wHour,
               .minute = fields->wMinute,
               .second = fields->wSecond,
               .millisecond = fields->wMilliseconds};
}

Time Time::FromExploded(bool is_local, const Exploded& exploded) {
  const SYSTEMTIME fields = {.wYear = static_cast<WORD>(exploded.year),
                             .wMonth = static_cast<WORD>(exploded.month),
                             .wDayOfWeek = static_cast<WORD>(exploded.day_of_week),
                             .wDay = static_cast<WORD>(exploded.day_of_month),
                             .wHour = static_cast<WORD>(exploded.hour),
                             .wMinute = static_cast<WORD>(exploded.minute),
                             .wSecond = static_cast<WORD>(exploded.second),
                             .wMilliseconds = static_cast<WORD>(exploded.millisecond)};
  const std::optional<Time> time = detail::FromSystemTime(fields, is_local);
  if (!time) NOTREACHED() << "Unable to convert time";
  return time.value_or(Time());
}

Time Time::LocalMidnight() const {
  Exploded day;
  LocalExplode(&day);
  day.hour = day.minute = day.second = day.millisecond = 0;
  return FromLocalExploded(day);
}

bool Time::FromString(const char* time_string, Time* parsed_time) {
  const bool has_arguments = time_string && parsed_time;
  DCHECK_AS(has_arguments, "(time_string != NULL) && (parsed_time != NULL)");
  int64_t microseconds = 0;
  if (!has_arguments || ParseFreeFormTime(time_string, false, &microseconds) != 0) return false;
  *parsed_time = AfterUnixEpoch(microseconds);
  return true;
}

void Time::EnableHighResolutionTimer(bool enable) {
  static const DWORD first_thread = ::GetCurrentThreadId();
  DCHECK_AS(::GetCurrentThreadId() == first_thread, "PlatformThread::CurrentId() == my_thread");
  high_resolution_timer_enabled_ = enable;
}

bool Time::ActivateHighResolutionTimer(bool activating) {
  // Giving back goes ahead when disabled: the request may date from before that.
  if (activating && !high_resolution_timer_enabled_) return false;
  high_resolution_timer_activated_ += activating ? 1 : -1;
  return detail::RequestFineTimer(activating);
}

bool Time::IsHighResolutionTimerInUse() {
  return high_resolution_timer_enabled_ && high_resolution_timer_activated_ > 0;
}

}  // namespace qx
