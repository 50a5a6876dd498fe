#pragma once

#include <cstdint>

#include "qxutil/base/export.h"

namespace qx {

/// A zone's distance from UTC, in seconds east.
struct TimeParameters {
  int32_t gmt_offset;  ///< In standard time.
  int32_t dst_offset;  ///< What daylight saving adds to that.
};

/// A date and time of day in some zone.
struct ExplodedTime {
  int32_t tm_usec;
  int32_t tm_sec;
  int32_t tm_min;
  int32_t tm_hour;
  int32_t tm_mday;     ///< 1 to 31.
  int32_t tm_month;    ///< 0 is January.
  int16_t tm_year;     ///< In full: 2012.
  int8_t tm_wday;      ///< 0 is Sunday.
  int16_t tm_yday;     ///< 0 is 1 January.
  int32_t gmt_offset;  ///< As in TimeParameters.
  int32_t dst_offset;
};

/// Gives the offsets that a zone has at the moment `utc`.
using TimeParameterFunction = TimeParameters (*)(const ExplodedTime* utc);

/// Moves `time` into the zone that `zone` describes, carries every field that is out of its range
/// into the next (30 February becomes a day in March), and works out `tm_wday` and `tm_yday`.
QX_API void NormalizeExplodedTime(ExplodedTime* time, TimeParameterFunction zone);

/// The microseconds since 1970-01-01 00:00:00 UTC of a normalised time, cut to whole milliseconds.
/// 0 for a date that Windows cannot hold, such as one before 1601.
QX_API int64_t ImplodeExplodedTime(const ExplodedTime* time);

/// Finds a date, with an optional clock time and zone, in loosely written text:
///
///     Mon, 14 Jan 2013 10:20:30 GMT     14-Jan-2013 10:20 +0800     1/14/13 10:20 PM PST
///
/// Returns 0 and stores the microseconds since 1970-01-01 00:00:00 UTC. Returns -1 and leaves
/// `result` alone if the day, month or year is missing, or Windows cannot hold the date.
///
/// - Three letters of a word decide ("Marathon" is March); what fits no rule is skipped.
/// - A numeric date is month/day/year, or day/month/year if it starts above 12, or year/month/day
///   if it starts above 31 or with 0. It cannot start with four digits: "2013-01-02" fails.
/// - Two-digit years run from 1970 to 2069. "2/30/13" and "10:75" carry over. "12pm" is skipped.
/// - The zones are +HHMM, -HH and the like, UT, GMT, BST, MET, EET, JST, AST, NST, and the standard
///   and daylight names of the four North American zones. "UTC" is not one of them.
/// - Text without a zone is read as UTC if `default_to_gmt`, otherwise as local time.
QX_API int ParseFreeFormTime(const char* text, bool default_to_gmt, int64_t* result);

}  // namespace qx
