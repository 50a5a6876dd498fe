#include "qxutil/threading/watchdog.h"

#include <functional>

#include "qxutil/threading/platform_thread.h"
#include "support/stopped_clock.h"
#include "support/thread_fixture.h"

namespace {

using qx::TimeDelta;
using qx::TimeTicks;
using qxtest::StoppedClock;
using Watchdog = qxtest::ThreadFixture;

constexpr TimeDelta kDuration = TimeDelta::FromMilliseconds(100);

class CountingWatchdog : public qx::Watchdog {
 public:
  explicit CountingWatchdog(bool enabled = true) : Watchdog(kDuration, "Disk", enabled) {}

  // Ends the thread, and gives the number of its alarms.
  int Finish() {
    Cleanup();
    qxtest::YieldUntil([this] { return IsJoinable(); });
    return alarms_;
  }

  // Returns once the thread has looked at the stopped clock.
  void ArmAndAwaitCheck(TimeTicks start_time) {
    const int reads = StoppedClock::reads();
    ArmAtStartTime(start_time);
    qxtest::YieldUntil([&] { return StoppedClock::reads() != reads; });
  }

  std::function<void()> on_alarm = [] {};
  qx::WaitableEvent alarmed{/*manual_reset=*/false, /*initially_signaled=*/false};

 private:
  void Alarm() override {
    EXPECT_STREQ(qx::PlatformThread::GetName(), "Disk Watchdog");
    ++alarms_;
    alarmed.Signal();
    on_alarm();
  }

  int alarms_ = 0;
};

TEST_F(Watchdog, AlarmsOnceWhenItsDurationHasPassed) {
  CountingWatchdog watchdog;
  const TimeTicks start = TimeTicks::Now();
  watchdog.Arm();
  watchdog.alarmed.Wait();
  EXPECT_GE(TimeTicks::Now() - start, kDuration);
  EXPECT_FALSE(watchdog.alarmed.TimedWait(kDuration * 2));
  EXPECT_FALSE(watchdog.IsJoinable());
  EXPECT_EQ(watchdog.Finish(), 1);
}

TEST_F(Watchdog, ArmingAgainRestartsTheClockAndDisarmingStopsIt) {
  const StoppedClock clock;
  CountingWatchdog watchdog;
  for (int i = 0; i < 3; ++i) {
    watchdog.ArmAndAwaitCheck(TimeTicks::Now());
    StoppedClock::Advance(99);
  }
  watchdog.Disarm();
  StoppedClock::Advance(100);
  EXPECT_FALSE(watchdog.alarmed.TimedWait(kDuration * 2));

  // That is before the clock's origin.
  watchdog.ArmSomeTimeDeltaAgo(TimeDelta::FromDays(365));
  watchdog.alarmed.Wait();
  EXPECT_EQ(watchdog.Finish(), 1);
}

TEST_F(Watchdog, SlowAlarmPostponesOrDropsThoseArmedBeforeIt) {
  // In milliseconds from the beginning of the slow alarm.
  const struct {
    int alarm_length;
    int armed_at;
    int now;
    bool forgotten;
    int alarms;
  } kCases[] = {
      {50, -10, 139, false, 0}, {50, -10, 140, false, 1}, {50, -51, 900, false, 0},
      {50, -51, 900, true, 1},  {50, 0, 100, false, 1},   {2, -51, 49, false, 1},
      {3, -51, 900, false, 0},
  };
  const StoppedClock clock;
  for (const auto& row : kCases) {
    SCOPED_TRACE(&row - kCases);
    qx::Watchdog::ResetStaticData();
    const TimeTicks origin = TimeTicks::Now();
    CountingWatchdog slow;
    slow.on_alarm = [&] { StoppedClock::Advance(row.alarm_length); };
    slow.ArmSomeTimeDeltaAgo(kDuration);
    slow.alarmed.Wait();
    slow.Finish();

    if (row.forgotten) qx::Watchdog::ResetStaticData();
    StoppedClock::Advance(row.now - row.alarm_length);
    CountingWatchdog other;
    other.ArmAndAwaitCheck(origin + TimeDelta::FromMilliseconds(row.armed_at));
    if (row.alarms != 0) other.alarmed.Wait();
    EXPECT_EQ(other.Finish(), row.alarms);
  }
}

TEST_F(Watchdog, NothingUndoesCleanup) {
  CountingWatchdog watchdog;
  watchdog.on_alarm = [&] {
    watchdog.Cleanup();
    watchdog.Disarm();
    watchdog.Arm();
  };
  watchdog.ArmSomeTimeDeltaAgo(kDuration);
  qxtest::YieldUntil([&] { return watchdog.IsJoinable(); });

  watchdog.on_alarm();
  EXPECT_TRUE(watchdog.IsJoinable());
}

TEST_F(Watchdog, EndsWhileArmedAndIsHarmlessWithoutAThread) {
  qx::Watchdog(TimeDelta::FromHours(1), "Armed", true).Arm();

  const qxtest::ImportHook refusal = qxtest::RefuseThreads();
  for (const bool enabled : {false, true}) {
    CountingWatchdog watchdog(enabled);
    watchdog.ArmSomeTimeDeltaAgo(kDuration);
    EXPECT_TRUE(watchdog.IsJoinable());
    EXPECT_EQ(log_.TakeMessages(), enabled ? "Check failed: enabled_. " : "");
  }
}

}  // namespace
