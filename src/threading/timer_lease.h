#pragma once

#include <utility>

#include "qxutil/base/time.h"

namespace qx::detail {

/// What a loop shows after its request for the high-resolution timer was refused.
enum class RefusedLease { kNotHeld, kHeld };

/// A loop's claim on the high-resolution timer, taken for short delays and given back by the first
/// post after it expires. Each granted request is given back once. The caller does the locking.
template <class WallTime, class Ticks, int kLeaseMs, RefusedLease kRefused>
class TimerLease {
 public:
  TimerLease() = default;
  TimerLease(const TimerLease&) = delete;
  TimerLease& operator=(const TimerLease&) = delete;
  ~TimerLease() { End(); }

  bool held() const { return !expiry_.is_null(); }

  void OnPost(TimeDelta delay) {
    if (held()) {
      if (Ticks::Now() > expiry_) End();
    } else if (delay > TimeDelta() && delay < kShortDelay) {
      granted_ = WallTime::ActivateHighResolutionTimer(true);
      if (granted_ || kRefused == RefusedLease::kHeld) {
        expiry_ = Ticks::Now() + TimeDelta::FromMilliseconds(kLeaseMs);
      }
    }
  }

  void End() {
    expiry_ = Ticks();
    if (std::exchange(granted_, false)) WallTime::ActivateHighResolutionTimer(false);
  }

 private:
  // Beyond two ticks of the coarse timer, its error is less than half the delay.
  static constexpr TimeDelta kShortDelay =
      TimeDelta::FromMilliseconds(2 * WallTime::kMinLowResolutionThresholdMs);

  Ticks expiry_;
  bool granted_ = false;
};

}  // namespace qx::detail
