#include "qxutil/common/packed_time.h"

#include <optional>

#include "common/instants.h"
#include "common/packed_fields.h"
#include "common/time_text_writer.h"
#include "qxutil/strings/string_printf.h"

namespace fw {
namespace {

using namespace qx::detail;
using qx::StringPrintf;

constexpr int64_t kExchangeOffset = 8 * kSecondsPerHour;
// Shifts a packed date to the left of a packed time.
constexpr int64_t kDateShift = 1'000'000;

int64_t PackDateAndClock(const tm& fields) {
  return PackDate(fields) * kDateShift + PackClock(fields);
}

bool HasEightDigits(unsigned date) { return date >= 10'000'000 && date <= 99'999'999; }

// "HH:MM:SS" or "HH:MM", cut from the digits as they stand, whether or not they are a time.
std::wstring FormatClockDigits(int64_t time, bool without_seconds) {
  constexpr size_t kClockDigits = 6;
  std::wstring digits = std::to_wstring(time);
  if (digits.size() < kClockDigits) digits.insert(0, kClockDigits - digits.size(), L'0');
  const std::wstring text = digits.substr(0, 2) + L':' + digits.substr(2, 2);
  return without_seconds ? text : text + L':' + digits.substr(digits.size() - 2);
}

std::wstring FormatDate(unsigned date, const wchar_t* format) {
  const auto [year, month, day] = UnpackDate(date);
  return StringPrintf(format, year, month, day);
}

std::wstring FormatDate(unsigned date, convert_util::DATE_TIME_TYPE layout) {
  switch (layout) {
    case convert_util::kDateInChinese:
      return FormatDate(date, L"%04d年%02d月%02d日");
    case convert_util::kDateWithDashes:
      return FormatDate(date, L"%04d-%02d-%02d");
    case convert_util::kDateWithSlashes:
      return FormatDate(date, L"%04d/%02d/%02d");
  }
  // Signed, as this layout has always written it: 4294967295 shows as -1.
  return std::to_wstring(static_cast<int>(date));
}

std::optional<int64_t> LocalTimeToInstant(int64_t packed) {
  constexpr int64_t kFourteenDigits = 99'999'999'999'999;
  if (packed < 0 || packed > kFourteenDigits) return std::nullopt;
  tm fields = MakeRecord(UnpackDate(packed / kDateShift), UnpackClock(packed % kDateShift));
  fields.tm_isdst = -1;  // Whichever was in force at that time.
  const int64_t instant = ::_mktime64(&fields);
  if (!IsInRuntimeRange(instant)) return std::nullopt;
  return instant;
}

int64_t MoveLocalTime(int64_t packed, int64_t count, int64_t unit_seconds) {
  const std::optional<int64_t> start = LocalTimeToInstant(packed);
  int64_t end;
  if (!start || __builtin_mul_overflow(count, unit_seconds, &end) ||
      __builtin_add_overflow(*start, end, &end)) {
    return 0;
  }
  const std::optional<tm> fields = ToLocalFields(end);
  return fields ? PackDateAndClock(*fields) : 0;
}

}  // namespace

namespace convert_util {

int64_t ConvertBeijinZone2SystemZone(const int64_t& time) {
  return time + (kExchangeOffset - ReadStandardOffset());
}

int64_t ConvertSystemZone2BeijinZone(const int64_t& time) {
  return time - (kExchangeOffset - ReadStandardOffset());
}

int64_t GetTimeFromGMT(const int64_t& time) {
  const std::optional<tm> fields = ToFields(time, kExchangeOffset);
  return fields ? PackDateAndClock(*fields) / 100 : 0;
}

int64_t GetGMTTime(const int& date, const short& minute_of_day) {
  const tm fields = MakeRecord(UnpackDate(date), {.hour = 0, .minute = minute_of_day, .second = 0});
  const int64_t instant = ToInstant(fields, ReadStandardOffset());
  return IsInRuntimeRange(instant) ? instant : -1;
}

int TransHM2M(const unsigned int& hours_and_minutes) {
  return static_cast<int>(hours_and_minutes / 100 * kMinutesPerHour + hours_and_minutes % 100);
}

std::wstring GetTimeFromMinute(const int& minutes) {
  return StringPrintf(L"%02d:%02d  ", minutes / kMinutesPerHour, minutes % kMinutesPerHour);
}

std::wstring GetTimeFromSecond(const int& time, const bool& without_seconds) {
  if (time == 0 && !without_seconds) return L"0:00:00";
  return FormatClockDigits(time, without_seconds);
}

std::wstring GetTimeFromeYHM(const unsigned int& date, const unsigned int& time) {
  if (!HasEightDigits(date)) return {};
  const DateFields fields = UnpackDate(date);
  return StringPrintf(L"%02d-%02d ", fields.month, fields.day) +
         FormatClockDigits(time, /*without_seconds=*/true);
}

std::wstring GetTimeFromeYMD(const unsigned int& date) {
  return HasEightDigits(date) ? FormatDate(date, kDateWithDashes) : std::to_wstring(date);
}

std::wstring ConvertTimeIntToWstring(const unsigned int& date) {
  return FormatDate(date, L"%d-%02d-%02d");
}

std::wstring GetDateTimeString(const unsigned int& date, const unsigned int& time,
                               DATE_TIME_TYPE layout) {
  std::wstring text = FormatDate(date, layout);
  if (time != 0) {
    const auto [hour, minute, second] = UnpackClock(time);
    qx::StringAppendF(text, L" %02d:%02d:%02d", hour, minute, second);
  }
  return text;
}

void GetCurSysDate(std::string& out) { out = FormatTimeText(LocalNow(), "%Y-%m-%d"); }

void GetCurSysTime(std::string& out) { out = FormatTimeText(LocalNow(), "%H:%M:%S"); }

}  // namespace convert_util

namespace time_util {

long long TimeChangeSeconds(const long long& time, const long long& seconds) {
  return MoveLocalTime(time, seconds, 1);
}

long long TimeChangeMinute(const long long& time, const long long& minutes) {
  return MoveLocalTime(time, minutes, kSecondsPerMinute);
}

long long TimeChangeHour(const long long& time, const long long& hours) {
  return MoveLocalTime(time, hours, kSecondsPerHour);
}

long long TimeChangeDay(const long long& time, const long long& days) {
  return MoveLocalTime(time, days, kSecondsPerDay);
}

}  // namespace time_util
}  // namespace fw
