#pragma once

#include <atomic>

#include "qxutil/base/time.h"

namespace qxtest {

/// Holds the millisecond counter behind TimeTicks::Now() still for as long as it exists.
class StoppedClock : private qx::TimeTicks {
 public:
  explicit StoppedClock(DWORD ticks = 1'000'000) {
    ticks_ = ticks;
    previous_ = SetMockTickFunction(&Read);
  }
  ~StoppedClock() { SetMockTickFunction(previous_); }

  /// Moves the counter on. It wraps, as the real one does.
  static void Advance(DWORD milliseconds) { ticks_ += milliseconds; }

  /// How often any thread has read the counter.
  static int reads() { return reads_; }

 private:
  static DWORD Read() {
    ++reads_;
    return ticks_;
  }

  static inline std::atomic<DWORD> ticks_ = 0;
  static inline std::atomic<int> reads_ = 0;
  TickFunction previous_;
};

}  // namespace qxtest
