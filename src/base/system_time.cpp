#include "base/system_time.h"

namespace qx::detail {
namespace {

// The range of a SYSTEMTIME. Not every implementation of the calls below refuses what lies beyond.
constexpr WORD kLastYear = 30827;
constexpr Time kEndOfLastYear = Time::FromInternalValue(922'314'988'800'000'000);

}  // namespace

std::optional<SYSTEMTIME> ToSystemTime(Time time, bool is_local) {
  if (time < Time() || time >= kEndOfLastYear) return std::nullopt;
  const FILETIME file_time = time.ToFileTime();
  SYSTEMTIME utc;
  if (!::FileTimeToSystemTime(&file_time, &utc)) return std::nullopt;
  if (!is_local) return utc;
  SYSTEMTIME local;
  if (!::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) return std::nullopt;
  return local;
}

std::optional<Time> FromSystemTime(const SYSTEMTIME& fields, bool is_local) {
  if (fields.wYear > kLastYear) return std::nullopt;
  SYSTEMTIME utc = fields;
  if (is_local && !::TzSpecificLocalTimeToSystemTime(nullptr, &fields, &utc)) return std::nullopt;
  FILETIME file_time;
  if (!::SystemTimeToFileTime(&utc, &file_time)) return std::nullopt;
  return Time::FromFileTime(file_time);
}

}  // namespace qx::detail
