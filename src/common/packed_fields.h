#pragma once

// Dates and times of day packed into decimal digits, as YYYYMMDD and HHMMSS. Nothing is checked.

#include <cstdint>
#include <ctime>

#include "common/gregorian.h"

namespace qx::detail {

struct DateFields {
  int year;
  int month;
  int day;
};

struct ClockFields {
  int hour;
  int minute;
  int second;
};

constexpr DateFields UnpackDate(int64_t date) {
  return {static_cast<int>(date / 10'000), static_cast<int>(date / 100 % 100),
          static_cast<int>(date % 100)};
}

constexpr ClockFields UnpackClock(int64_t time) {
  const auto [hour, minute, second] = UnpackDate(time);
  return {hour, minute, second};
}

constexpr int PackDate(int year, int month, int day) { return year * 10'000 + month * 100 + day; }

constexpr int PackDate(const tm& fields) {
  return PackDate(static_cast<int>(fields.tm_year + kTmBaseYear), fields.tm_mon + 1,
                  fields.tm_mday);
}

constexpr int PackClock(const tm& fields) {
  return PackDate(fields.tm_hour, fields.tm_min, fields.tm_sec);
}

/// A record with only the date and the time of day set.
constexpr tm MakeRecord(DateFields date, ClockFields clock) {
  tm fields{};
  fields.tm_year = static_cast<int>(date.year - kTmBaseYear);
  fields.tm_mon = date.month - 1;
  fields.tm_mday = date.day;
  fields.tm_hour = clock.hour;
  fields.tm_min = clock.minute;
  fields.tm_sec = clock.second;
  return fields;
}

}  // namespace qx::detail
