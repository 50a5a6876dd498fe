#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace qx::internal {

/// What the Windows pumps of both runtimes keep. They differ in their delegate and their clock.
template <class PumpDelegate, class TimePoint>
struct WindowsPumpState {
  /// One active Run().
  struct PumpRunState {
    PumpDelegate* delegate = nullptr;
    bool quit_requested = false;
    int run_depth = 1;
    bool no_run_call = false;  ///< The host's own message loop stands in for Run().
  };

  /// The milliseconds until delayed work is due, rounded up and kept within 0 to 2^31 - 1;
  /// -1 if there is none.
  int GetCurrentDelay() const {
    if (next_delayed_time_.is_null()) return -1;
    const int64_t delay = (next_delayed_time_ - TimePoint::Now()).InMillisecondsRoundedUp();
    return static_cast<int>(std::clamp<int64_t>(delay, 0, INT32_MAX));
  }

  TimePoint next_delayed_time_;            ///< Null if there is no delayed work.
  std::atomic<bool> work_posted_ = false;  ///< True while a wake-up is on its way.
  PumpRunState* state_ = nullptr;          ///< The innermost run, if any.
};

}  // namespace qx::internal
