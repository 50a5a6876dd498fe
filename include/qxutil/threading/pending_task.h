#pragma once

#include <cstdint>
#include <utility>

#include "qxutil/base/callback.h"
#include "qxutil/base/export.h"
#include "qxutil/base/location.h"
#include "qxutil/base/time.h"

namespace qx {
namespace internal {

/// The order of delayed tasks in both runtimes: by time, then by a sequence number that may wrap.
template <class TimePoint>
constexpr bool RunsAfter(TimePoint time, int32_t number, TimePoint other_time,
                         int32_t other_number) {
  if (time != other_time) return time > other_time;
  return static_cast<int32_t>(static_cast<uint32_t>(number) - static_cast<uint32_t>(other_number)) >
         0;
}

}  // namespace internal

/// A task in a queue. Copies share the closure's bound arguments.
struct QX_API PendingTask {
  /// A nestable task to run as soon as possible, with no post time.
  PendingTask(const tracked_objects::Location& posted_from, Closure closure)
      : task(std::move(closure)), location(posted_from) {}

  /// A task posted now.
  PendingTask(const tracked_objects::Location& posted_from, Closure closure, TimeTicks due,
              bool is_nestable)
      : task(std::move(closure)),
        location(posted_from),
        nestable(is_nestable),
        run_time(due),
        post_time(TimeTicks::Now()) {}

  /// True if this task runs after `other`, so that the top of a heap is the one to run first.
  bool operator<(const PendingTask& other) const {
    return internal::RunsAfter(run_time, sequence_number, other.run_time, other.sequence_number);
  }

  Closure task;
  tracked_objects::Location location;
  int32_t sequence_number = 0;  ///< Orders tasks that are due at once.
  bool nestable = true;         ///< Whether a nested run may execute it.
  TimeTicks run_time;           ///< When it is due; null for as soon as possible.
  TimeTicks post_time;
};

}  // namespace qx
