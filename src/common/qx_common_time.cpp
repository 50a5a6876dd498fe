#include <chrono>
#include <optional>
#include <thread>

#include "common/instants.h"
#include "common/lenient_text.h"
#include "common/packed_fields.h"
#include "common/time_text_parser.h"
#include "common/time_text_writer.h"
#include "qxutil/common/qx_common.h"
#include "qxutil/files/qx_port.h"
#include "qxutil/strings/string_printf.h"

namespace qx {
namespace {

using std::chrono::system_clock;

constexpr int64_t kMsPerSecond = 1000;
constexpr char kGmtFormat[] = "%a, %d %b %Y %H:%M:%S GMT";

// The parts of "20240305-141516-007".
enum Section { kDate, kTime, kMillis, kSectionCount };
constexpr size_t kDateDigits = 8;
constexpr size_t kTimeDigits = 6;
constexpr size_t kMillisDigits = 3;

int64_t ZoneOffset() {
  static const int64_t offset = detail::ReadStandardOffset();
  return offset;
}

template <class Unit>
int64_t Now() {
  return std::chrono::floor<Unit>(system_clock::now()).time_since_epoch().count();
}

// 0 if the instant has no date.
int64_t MidnightBefore(int64_t seconds) {
  std::optional<tm> fields = detail::ToFields(seconds, ZoneOffset());
  if (!fields) return 0;
  fields->tm_hour = fields->tm_min = fields->tm_sec = 0;
  return detail::ToInstant(*fields, ZoneOffset());
}

std::string SectionOr(int64_t ms, Section wanted, const char* fallback) {
  std::string sections[kSectionCount];
  const bool found =
      QXCommon::getSectionFromMs(ms, sections[kDate], sections[kTime], sections[kMillis]);
  return found ? sections[wanted] : fallback;
}

std::string FormatMillis(int64_t ms) {
  return StringPrintf("%03d", static_cast<int>(ms % kMsPerSecond));
}

}  // namespace

const int64_t QXCommon::ONE_DAY_MS;
const int64_t QXCommon::ONE_HOUR_MS;
const int64_t QXCommon::ONE_MIN_MS;
const int64_t QXCommon::ONE_DAY_SEC;

int QXCommon::str2tm(const std::string& text, const std::string& format, tm& fields) {
  return detail::ParseTimeText(text.c_str(), format.c_str(), &fields) ? 0 : -1;
}

int QXCommon::strgmt2tm(const std::string& text, tm& fields) {
  return str2tm(text, kGmtFormat, fields);
}

int64_t QXCommon::str2time(const std::string& text, const std::string& format) {
  return detail::ParseInstant(text.c_str(), format.c_str(), ZoneOffset()).value_or(0);
}

int64_t QXCommon::timeStringToMs(const std::string& text) {
  const std::vector<std::string> sections = detail::SplitByAnyOf(text, "-");
  if (sections.size() != kSectionCount || sections[kDate].size() != kDateDigits ||
      sections[kTime].size() != kTimeDigits || sections[kMillis].size() != kMillisDigits) {
    return 0;
  }
  const std::optional<int64_t> seconds = detail::ParseInstant(
      (sections[kDate] + sections[kTime]).c_str(), "%Y%m%d%H%M%S", ZoneOffset());
  return seconds ? *seconds * kMsPerSecond + detail::HexAwareToInt64(sections[kMillis]) : 0;
}

std::string QXCommon::tm2str(const tm& fields, const std::string& format) {
  return detail::FormatTimeText(fields, format);
}

std::string QXCommon::tm2str(const int64_t& seconds, const std::string& format) {
  return detail::FormatInstant(seconds, format, ZoneOffset());
}

void QXCommon::tm2time(const int64_t& seconds, tm& fields) {
  fields = detail::ToFields(seconds, ZoneOffset()).value_or(tm{});
}

void QXCommon::tm2tm(const int64_t& seconds, tm& fields) { tm2time(seconds, fields); }

std::string QXCommon::tm2GMTstr(const tm& fields) {
  return detail::FormatTimeText(fields, kGmtFormat);
}

std::string QXCommon::tm2GMTstr(const int64_t& seconds) {
  return detail::FormatInstant(seconds, kGmtFormat, /*offset=*/0);
}

std::string QXCommon::ms2str(int64_t ms) {
  const std::optional<tm> fields = detail::ToLocalFields(ms / kMsPerSecond);
  return fields ? tm2str(*fields, "%Y-%m-%d %H:%M:%S.") + FormatMillis(ms) : std::string();
}

std::string QXCommon::msToTimeString(int64_t ms) {
  const std::string start = tm2str(ms / kMsPerSecond, "%Y%m%d-%H%M%S-");
  return start.empty() ? start : start + FormatMillis(ms).substr(0, kMillisDigits);
}

bool QXCommon::getSectionFromMs(int64_t ms, std::string& date, std::string& time,
                                std::string& millis) {
  const std::vector<std::string> sections = detail::SplitByAnyOf(msToTimeString(ms), "-");
  if (sections.size() != kSectionCount) return false;
  date = sections[kDate];
  time = sections[kTime];
  millis = sections[kMillis];
  return true;
}

std::string QXCommon::getDateFromMs(int64_t ms) { return SectionOr(ms, kDate, "00000000"); }

std::string QXCommon::getTimeFromMs(int64_t ms) { return SectionOr(ms, kTime, "000000"); }

int QXCommon::secondsToDateInt(int64_t seconds) {
  const std::optional<tm> fields = detail::ToFields(seconds, ZoneOffset());
  return fields ? detail::PackDate(*fields) : 0;
}

std::string QXCommon::secondsToDateString(int64_t seconds) { return tm2str(seconds, "%Y%m%d"); }

std::string QXCommon::secondsToMonthString(int64_t seconds) { return tm2str(seconds, "%Y-%m"); }

std::string QXCommon::secondsToMondayString(int64_t seconds) {
  constexpr int kMonday = 1;
  const std::optional<tm> fields = detail::ToFields(seconds, ZoneOffset());
  if (!fields) return {};
  return secondsToDateString(seconds + (kMonday - fields->tm_wday) * ONE_DAY_SEC);
}

int64_t QXCommon::now2ms() { return Now<std::chrono::milliseconds>(); }

int64_t QXCommon::now2us() { return Now<std::chrono::microseconds>(); }

int64_t QXCommon::us() { return now2us(); }

int QXCommon::gettimeofday(timeval& time) { return QXPort::gettimeofday(time); }

std::string QXCommon::now2str(const std::string& format) {
  return tm2str(Now<std::chrono::seconds>(), format);
}

std::string QXCommon::nowdate2str() { return now2str("%Y%m%d"); }

std::string QXCommon::nowtime2str() { return now2str("%H%M%S"); }

std::string QXCommon::now2GMTstr() { return tm2GMTstr(Now<std::chrono::seconds>()); }

std::string QXCommon::now2msstr() { return ms2str(now2ms()); }

int64_t QXCommon::msToNowMs(int64_t ms) { return MidnightBefore(ms / kMsPerSecond) * kMsPerSecond; }

int64_t QXCommon::msToNowSeconds(int64_t ms) {
  return ms / kMsPerSecond - MidnightBefore(ms / kMsPerSecond);
}

int64_t QXCommon::nowDaySeconds() { return msToNowSeconds(now2ms()); }

int64_t QXCommon::timeToDaySec(int64_t hours, int64_t minutes) {
  return hours * detail::kSecondsPerHour + minutes * detail::kSecondsPerMinute;
}

int64_t QXCommon::getNextAbsClockMs(int64_t day_seconds) {
  const int64_t now = Now<std::chrono::seconds>();
  const int64_t today = MidnightBefore(now) + day_seconds;
  return (now > today + 1 ? today + ONE_DAY_SEC : today) * kMsPerSecond;
}

void QXCommon::sleep(unsigned int duration_seconds) {
  std::this_thread::sleep_until(system_clock::now() + std::chrono::seconds(duration_seconds));
}

void QXCommon::msleep(unsigned int duration_ms) {
  std::this_thread::sleep_until(system_clock::now() + std::chrono::milliseconds(duration_ms));
}

}  // namespace qx
