#include "qxutil/base/time_parser.h"

#include <chrono>
#include <limits>
#include <optional>

#include "base/date_scanner.h"
#include "base/system_time.h"
#include "qxutil/base/logging.h"
#include "qxutil/base/time.h"

namespace qx {
namespace {

namespace chrono = std::chrono;

// A reading of some zone's calendar and clock.
using Moment = chrono::local_time<chrono::microseconds>;

constexpr int kUnixEpochYear = 1970;

TimeParameters Utc(const ExplodedTime*) { return {}; }

chrono::seconds OffsetOf(const ExplodedTime& time) {
  return chrono::seconds(int64_t{time.gmt_offset} + time.dst_offset);
}

// Any field may be out of its range.
Moment MomentOf(const ExplodedTime& time) {
  const chrono::year_month month =
      chrono::year(time.tm_year) / chrono::January + chrono::months(time.tm_month);
  return chrono::local_days(month / 1) + chrono::days(int64_t{time.tm_mday} - 1) +
         chrono::hours(time.tm_hour) + chrono::minutes(time.tm_min) + chrono::seconds(time.tm_sec) +
         chrono::microseconds(time.tm_usec);
}

ExplodedTime FieldsOf(Moment utc, TimeParameters zone) {
  const Moment moment = utc + chrono::seconds(int64_t{zone.gmt_offset} + zone.dst_offset);
  const auto day = chrono::floor<chrono::days>(moment);
  const chrono::year_month_day date(day);
  const chrono::hh_mm_ss clock(moment - day);
  const chrono::local_days new_year(date.year() / chrono::January / 1);
  return {.tm_usec = static_cast<int32_t>(clock.subseconds().count()),
          .tm_sec = static_cast<int32_t>(clock.seconds().count()),
          .tm_min = static_cast<int32_t>(clock.minutes().count()),
          .tm_hour = static_cast<int32_t>(clock.hours().count()),
          .tm_mday = static_cast<int32_t>(unsigned{date.day()}),
          .tm_month = static_cast<int32_t>(unsigned{date.month()} - 1),
          .tm_year = static_cast<int16_t>(int{date.year()}),
          .tm_wday = static_cast<int8_t>(chrono::weekday(day).c_encoding()),
          .tm_yday = static_cast<int16_t>((day - new_year).count()),
          .gmt_offset = zone.gmt_offset,
          .dst_offset = zone.dst_offset};
}

SYSTEMTIME SystemTimeOf(const ExplodedTime& time) {
  return {.wYear = static_cast<WORD>(time.tm_year),
          .wMonth = static_cast<WORD>(int64_t{time.tm_month} + 1),
          .wDayOfWeek = static_cast<WORD>(time.tm_wday),
          .wDay = static_cast<WORD>(time.tm_mday),
          .wHour = static_cast<WORD>(time.tm_hour),
          .wMinute = static_cast<WORD>(time.tm_min),
          .wSecond = static_cast<WORD>(time.tm_sec),
          .wMilliseconds = static_cast<WORD>(time.tm_usec / Time::kMicrosecondsPerMillisecond)};
}

std::optional<Time> Implode(const ExplodedTime& time) {
  const std::optional<Time> as_utc = detail::FromSystemTime(SystemTimeOf(time), false);
  if (!as_utc) {
    NOTREACHED() << "Unable to convert time";
    return std::nullopt;
  }
  return *as_utc - TimeDelta::FromSeconds(OffsetOf(time).count());
}

// The local zone's distance from UTC just after the Unix epoch, in seconds east.
int32_t LocalOffsetIn1970() {
  const Time moment = Time::UnixEpoch() + TimeDelta::FromDays(1);
  const std::optional<SYSTEMTIME> local = detail::ToSystemTime(moment, true);
  const std::optional<Time> as_utc = local ? detail::FromSystemTime(*local, false) : std::nullopt;
  return static_cast<int32_t>((as_utc.value_or(moment) - moment).InSeconds());
}

std::optional<Time> ImplodeLocal(ExplodedTime time) {
  // Today's daylight-saving rules say nothing about earlier years.
  if (time.tm_year >= kUnixEpochYear) {
    if (const auto local = detail::FromSystemTime(SystemTimeOf(time), true)) return local;
  }
  time.gmt_offset = LocalOffsetIn1970();
  return Implode(time);
}

std::optional<Time> Resolve(const detail::WrittenDate& date, bool default_to_gmt) {
  if (date.year > std::numeric_limits<int16_t>::max()) return std::nullopt;
  ExplodedTime time = {};
  time.tm_year = static_cast<int16_t>(date.year);
  time.tm_month = date.month - 1;
  time.tm_mday = date.day;
  time.tm_hour = date.clock.hour;
  time.tm_min = date.clock.minute;
  time.tm_sec = date.clock.second;
  NormalizeExplodedTime(&time, Utc);

  if (!date.zone_minutes && !default_to_gmt) return ImplodeLocal(time);
  time.gmt_offset =
      static_cast<int32_t>(TimeDelta::FromMinutes(date.zone_minutes.value_or(0)).InSeconds());
  return Implode(time);
}

}  // namespace

void NormalizeExplodedTime(ExplodedTime* time, TimeParameterFunction zone) {
  const Moment utc = MomentOf(*time) - OffsetOf(*time);
  const ExplodedTime utc_fields = FieldsOf(utc, {});
  *time = FieldsOf(utc, zone(&utc_fields));
}

int64_t ImplodeExplodedTime(const ExplodedTime* time) {
  return (Implode(*time).value_or(Time::UnixEpoch()) - Time::UnixEpoch()).InMicroseconds();
}

int ParseFreeFormTime(const char* text, bool default_to_gmt, int64_t* result) {
  DCHECK_AS(text && result, "string && result");
  if (!text || !result) return -1;
  const std::optional<detail::WrittenDate> date = detail::ScanDate(text);
  const std::optional<Time> time = date ? Resolve(*date, default_to_gmt) : std::nullopt;
  if (!time) return -1;
  *result = (*time - Time::UnixEpoch()).InMicroseconds();
  return 0;
}

}  // namespace qx
