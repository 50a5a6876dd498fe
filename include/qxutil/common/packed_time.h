#pragma once

// Dates and times as market data carries them: packed into decimal integers (20240105 for a date,
// 93000 for 09:30:00), or as an instant in seconds since 1970 UTC. The exchange's zone is UTC+8.
// Any thread may call.

#include <cstdint>
#include <string>

#include "qxutil/base/export.h"

namespace fw::convert_util {

/// The date layouts of GetDateTimeString(). Any other value leaves the date packed, written as a
/// signed number: 4294967295 is "-1".
enum DATE_TIME_TYPE : int {
  kDateInChinese = 1,    ///< 2024年01月05日
  kDateWithDashes = 2,   ///< 2024-01-05
  kDateWithSlashes = 3,  ///< 2024/01/05
};

/// The instant at which the system's clock shows what the exchange's shows at `time`, and the
/// reverse. The system's zone is read on each call, and its daylight saving is ignored.
QX_API int64_t ConvertBeijinZone2SystemZone(const int64_t& time);
QX_API int64_t ConvertSystemZone2BeijinZone(const int64_t& time);

/// The exchange's clock at `time`, as YYYYMMDDhhmm; 0 outside the years 0 to 9999.
QX_API int64_t GetTimeFromGMT(const int64_t& time);

/// The instant of a packed date and a minute of that day in the system's standard time, so not the
/// reverse of GetTimeFromGMT(). Fields that are too large roll over. -1 outside 1970 to 3000.
QX_API int64_t GetGMTTime(const int& date, const short& minute_of_day);

/// HHMM as the minute of the day: 930 gives 570.
QX_API int TransHM2M(const unsigned int& hours_and_minutes);

/// A minute of the day and two spaces: 570 gives "09:30  ".
QX_API std::wstring GetTimeFromMinute(const int& minutes);

/// A packed time as "09:30:00" or "09:30". Midnight with seconds is "0:00:00".
QX_API std::wstring GetTimeFromSecond(const int& time, const bool& without_seconds);

/// "01-05 09:30", or an empty text if `date` does not have eight digits.
QX_API std::wstring GetTimeFromeYHM(const unsigned int& date, const unsigned int& time);

/// "2024-01-05", or just the digits if there are not eight of them.
QX_API std::wstring GetTimeFromeYMD(const unsigned int& date);

/// "2024-01-05", however many digits there are: 0 gives "0-00-00".
QX_API std::wstring ConvertTimeIntToWstring(const unsigned int& date);

/// The date in the given layout, then " 14:30:05" unless `time` is 0.
QX_API std::wstring GetDateTimeString(const unsigned int& date, const unsigned int& time,
                                      DATE_TIME_TYPE layout);

/// Replaces `out` with the local date, "2024-01-05", or time, "14:30:05", daylight saving included.
QX_API void GetCurSysDate(std::string& out);
QX_API void GetCurSysTime(std::string& out);

}  // namespace fw::convert_util

namespace fw::time_util {

/// Moves a local time, packed as YYYYMMDDhhmmss, by an amount that may be negative. Fields that are
/// too large roll over. 0 if the time or the result lies outside 1970 to 3000.
///
/// The amount is elapsed time, so across a change of daylight saving a day alters the hour.
QX_API long long TimeChangeSeconds(const long long& time, const long long& seconds);
QX_API long long TimeChangeMinute(const long long& time, const long long& minutes);
QX_API long long TimeChangeHour(const long long& time, const long long& hours);
QX_API long long TimeChangeDay(const long long& time, const long long& days);

}  // namespace fw::time_util
