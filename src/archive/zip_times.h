#pragma once

// An entry's times in their two stored forms. A time that a form cannot hold becomes the nearest
// one that it can.

#include <string>
#include <string_view>

#include "archive/zip_records.h"
#include "qxutil/base/time.h"

namespace qx::detail::zip {

struct EntryTimes {
  static EntryTimes AllAt(Time time) { return {time, time, time}; }

  Time modified;
  Time accessed;
  Time created;
};

DosTime ToDosTime(Time time);

/// The null time if there is no such date.
Time FromDosTime(DosTime dos);

/// The extended timestamp for a local header's extra field, and the shorter one for the directory.
std::string LocalTimestamp(const EntryTimes& times);
std::string CentralTimestamp(const EntryTimes& times);

/// Replaces those of `times` that an extended timestamp in the extra field has.
void ApplyTimestamp(std::string_view extra_field, EntryTimes& times);

}  // namespace qx::detail::zip
