#pragma once

#include <optional>

#include "qxutil/base/time.h"
#include "qxutil/base/windows.h"

namespace qx::detail {

/// The calendar fields of `time`, in the current zone or in UTC. Nothing if Windows cannot hold it.
std::optional<SYSTEMTIME> ToSystemTime(Time time, bool is_local);

/// The time that calendar fields name, in the current zone or in UTC. Nothing if there is no such
/// date, or Windows cannot hold it.
std::optional<Time> FromSystemTime(const SYSTEMTIME& fields, bool is_local);

}  // namespace qx::detail
