#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "common/gregorian.h"
#include "common/lenient_text.h"
#include "common/packed_fields.h"
#include "qxutil/common/qx_common.h"
#include "qxutil/strings/string_printf.h"

namespace qx {
namespace {

using detail::HexAwareToInt;
using detail::kMonthsPerYear;

constexpr size_t kYearDigits = 4;
constexpr size_t kMonthDigits = 2;
constexpr int kFirstYear = 1970;
constexpr int kLastYear = 9999;
constexpr int kMonthsPerQuarter = 3;
constexpr int kMonthsPerHalfYear = 6;
constexpr int kSaturday = 6;

struct Period {
  std::string_view kind;
  int (*number_of)(const std::string& date);
  // The furthest position that getMatchPeriodDays() may be asked for.
  int max_trading_days;
};

constexpr Period kPeriods[] = {
    {"W", &QXCommon::dateToWeek, 5},    {"M", &QXCommon::dateToMonth, 25},
    {"Q", &QXCommon::dateToSeason, 75}, {"S", &QXCommon::dateToHalfYear, 150},
    {"Y", &QXCommon::dateToYear, 256},
};

const Period* FindPeriod(std::string_view kind) {
  const Period* const found = std::ranges::find(kPeriods, kind, &Period::kind);
  return found != std::end(kPeriods) ? found : nullptr;
}

bool HaveSameNumber(int a, int b, const Period& period) {
  return period.number_of(std::to_string(a)) == period.number_of(std::to_string(b));
}

// The runs of neighbouring dates that lie in one period of one year.
std::vector<std::vector<int>> GroupByPeriod(const std::vector<int>& dates, const Period& period) {
  const auto belong_together = [&](int a, int b) {
    return detail::UnpackDate(a).year == detail::UnpackDate(b).year && HaveSameNumber(a, b, period);
  };
  std::vector<std::vector<int>> groups;
  for (const int date : dates) {
    if (date <= 0) continue;
    if (groups.empty() || !belong_together(date, groups.back().front())) groups.emplace_back();
    groups.back().push_back(date);
  }
  return groups;
}

bool IsMonth(int month) { return month >= 1 && month <= kMonthsPerYear; }

std::string MonthDigits(const std::string& date) {
  return date.size() > kYearDigits ? date.substr(kYearDigits, kMonthDigits) : std::string();
}

// Which period of `length` months holds `month`, counting both from 1.
int PeriodOfMonth(int month, int length) { return (month - 1) / length + 1; }

int PeriodOfDate(const std::string& date, int length) {
  const std::string digits = MonthDigits(date);
  if (digits.size() != kMonthDigits || !QXCommon::isdigit(digits)) return 0;
  const int month = HexAwareToInt(digits);
  return IsMonth(month) ? PeriodOfMonth(month, length) : 0;
}

int LastDateOfMonth(int year, int month) {
  return detail::PackDate(year, month, detail::DaysInMonth(year, month));
}

bool ParseDate(const std::string& date, tm& fields) {
  return QXCommon::str2tm(date, "%Y%m%d", fields) == 0;
}

int64_t MidnightOf(const std::string& date, const std::string& date_format) {
  return QXCommon::str2time(date + "000000", date_format + "%H%M%S");
}

int64_t MidnightAfterDays(const std::string& date, int64_t days) {
  return MidnightOf(date, "%Y%m%d") + days * QXCommon::ONE_DAY_SEC;
}

int MoveDate(int date, int64_t days) {
  if (days == 0) return date;
  return QXCommon::secondsToDateInt(MidnightAfterDays(std::to_string(date), days));
}

int YearOrFirst(int year) { return year >= kFirstYear && year <= kLastYear ? year : kFirstYear; }

std::string MoveYear(const std::string& year, int step) {
  if (year.size() != kYearDigits) return std::to_string(kFirstYear);
  return std::to_string(YearOrFirst(HexAwareToInt(year) + step));
}

// `step` is 1 or -1.
std::string MoveMonth(const std::string& text, int step) {
  if (text.size() != kYearDigits + kMonthDigits) return std::to_string(kFirstYear) + "01";
  int year = QXCommon::dateToYear(text);
  int month = QXCommon::dateToMonth(text);
  if (month == (step > 0 ? kMonthsPerYear : 1)) {
    year += step;
    month -= step * kMonthsPerYear;
  }
  month += step;
  return StringPrintf("%d%02d", YearOrFirst(year), IsMonth(month) ? month : 0);
}

}  // namespace

int64_t QXCommon::dateToSecond(const std::string& date) {
  return MidnightOf(date, date.find('-') != date.npos ? "%Y-%m-%d" : "%Y%m%d");
}

int64_t QXCommon::dateToMs(const std::string& date) { return dateToSecond(date) * 1000; }

int QXCommon::dateToYear(const std::string& date) {
  return HexAwareToInt(date.substr(0, kYearDigits));
}

int QXCommon::dateToMonth(const std::string& date) { return HexAwareToInt(MonthDigits(date)); }

int QXCommon::dateToSeason(const std::string& date) {
  return PeriodOfDate(date, kMonthsPerQuarter);
}

int QXCommon::dateToHalfYear(const std::string& date) {
  return PeriodOfDate(date, kMonthsPerHalfYear);
}

int QXCommon::dateToWeek(const std::string& date) {
  tm fields{};
  if (!ParseDate(date, fields)) return 0;
  const int next_monday =
      fields.tm_yday - detail::DaysSinceMonday(fields.tm_wday) + detail::kDaysPerWeek;
  return next_monday / detail::kDaysPerWeek;
}

int QXCommon::dateToWeekday(const std::string& date) {
  tm fields{};
  return ParseDate(date, fields) ? fields.tm_wday : 0;
}

int QXCommon::dateTo(const std::string& date, const std::string& kind) {
  const Period* const period = FindPeriod(kind);
  return period ? period->number_of(date) : 0;
}

std::string QXCommon::nextDate(const std::string& date) {
  return secondsToDateString(MidnightAfterDays(date, 1));
}

std::string QXCommon::prevDate(const std::string& date) {
  return secondsToDateString(MidnightAfterDays(date, -1));
}

int QXCommon::nextDate(int date) { return MoveDate(date, 1); }

int QXCommon::prevDate(int date) { return MoveDate(date, -1); }

int QXCommon::nextDate(int date, int days) { return MoveDate(date, days); }

int QXCommon::prevDate(int date, int days) { return MoveDate(date, -int64_t{days}); }

std::string QXCommon::nextMonth(const std::string& month) { return MoveMonth(month, 1); }

std::string QXCommon::prevMonth(const std::string& month) { return MoveMonth(month, -1); }

std::string QXCommon::nextYear(const std::string& year) { return MoveYear(year, 1); }

std::string QXCommon::prevYear(const std::string& year) { return MoveYear(year, -1); }

int QXCommon::lastDate(int date, char kind) {
  constexpr int kRefused = -1;
  const auto [year, month, day] = detail::UnpackDate(date);
  switch (kind) {
    case 'D':
      return date;
    case 'W': {
      tm fields{};
      if (!ParseDate(std::to_string(date), fields)) return kRefused;
      return nextDate(date, kSaturday - fields.tm_wday);
    }
    case 'M':
      return IsMonth(month) ? LastDateOfMonth(year, month) : kRefused;
    case 'Q':
      if (!IsMonth(month)) return kRefused;
      return LastDateOfMonth(year, PeriodOfMonth(month, kMonthsPerQuarter) * kMonthsPerQuarter);
    case 'S': {
      const int midyear = LastDateOfMonth(year, kMonthsPerHalfYear);
      return date <= midyear ? midyear : LastDateOfMonth(year, kMonthsPerYear);
    }
    case 'Y':
      return LastDateOfMonth(year, kMonthsPerYear);
    default:
      return kRefused;
  }
}

bool QXCommon::matchPeriod(int a, int b, const std::string& kind) {
  const Period* const period = FindPeriod(kind);
  return a != 0 && b != 0 && period && HaveSameNumber(a, b, *period);
}

int QXCommon::getMatchPeriodDays(const std::vector<int>& dates,
                                 const std::pair<std::string, int>& rule, std::vector<int>& out) {
  const Period* const period = FindPeriod(upper(rule.first));
  const int64_t position = rule.second;
  if (!period || position == 0 || std::abs(position) > period->max_trading_days) return -1;

  for (const std::vector<int>& group : GroupByPeriod(dates, *period)) {
    if (std::ssize(group) < std::abs(position)) continue;
    out.push_back(position > 0 ? group.begin()[position - 1] : group.end()[position]);
  }
  return 0;
}

}  // namespace qx
