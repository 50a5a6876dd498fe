#pragma once

#include <memory>
#include <string>

#include "qxutil/base/export.h"
#include "qxutil/base/time.h"

namespace qx {

/// Notices work that takes too long. Arm it when the work starts and disarm it when the work ends;
/// if it stays armed for its whole duration, its own thread calls Alarm(). Any thread may call it.
///
/// An Alarm() that takes more than 2 ms is taken for a stop in a debugger. Any watchdog that was
/// armed before that stop has its start moved on by the stop's length; if the start is then still
/// before the stop, its alarm is dropped.
class QX_API Watchdog {
 public:
  /// Starts the thread "<thread_watched_name> Watchdog", unarmed. If `enabled` is false, or if the
  /// thread cannot be created, the watchdog never alarms.
  Watchdog(const TimeDelta& duration, const std::string& thread_watched_name, bool enabled);

  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

  /// Ends and joins the thread. A subclass is gone by then: if its Alarm() could be running, call
  /// Cleanup() and wait for IsJoinable() first.
  virtual ~Watchdog();

  /// Start the clock afresh: from now, from `start_time`, or from `time_delta` ago.
  void Arm();
  void ArmAtStartTime(TimeTicks start_time);
  void ArmSomeTimeDeltaAgo(const TimeDelta& time_delta);

  /// Stops the clock. An alarm that is already under way goes on.
  void Disarm();

  /// Asks the thread to end, without waiting. Arming and disarming do nothing from then on.
  void Cleanup();

  /// True if the thread has done its last work, or if there never was one.
  bool IsJoinable();

  /// Called at most once for each arming. It may arm the watchdog again.
  virtual void Alarm() {}

  /// Makes all watchdogs forget the last stop in a debugger.
  static void ResetStaticData();

 private:
  class ThreadDelegate;

  const std::unique_ptr<ThreadDelegate> delegate_;
};

}  // namespace qx
