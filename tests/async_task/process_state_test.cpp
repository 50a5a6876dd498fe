// The older runtime's clocks, event, at-exit manager and registry.

#include <array>
#include <tuple>

#include "older_runtime.h"
#include "qxutil/async_task/at_exit.h"
#include "qxutil/async_task/loop_registry.h"
#include "qxutil/async_task/time.h"
#include "qxutil/async_task/waitable_event.h"
#include "qxutil/threading/loop_registry.h"
#include "qxutil/threading/message_loop.h"

namespace qxtest {
namespace {

using async_task::AtExitManager;
using async_task::Time;
using async_task::TimeDelta;
using async_task::TimeTicks;
using async_task::WaitableEvent;
using LoopRegistry = ThreadFixture;
using OlderEvent = ThreadFixture;

TEST(OlderClocks, TicksCarryOverTheWrapAndTheWallClockRecalibratesAfterAMinute) {
  // The last value before the 32-bit counter wraps, so the first step forward crosses zero.
  static DWORD ticks = 0xFFFF'FFFF;
  static DWORD system_time = 5000;  // In units of 100 ns.
  const ImportHook tick_hook(
      "timeGetTime", +[] { return ticks; });
  const ImportHook time_hook(
      "GetSystemTimeAsFileTime", +[](FILETIME* time) {
        *time = {system_time, 0};
      });
  const TimeTicks start = TimeTicks::Now();
  EXPECT_EQ(Time::Now().ToInternalValue(), 500);
  system_time = 9000;
  ticks += 60'000;
  EXPECT_EQ((TimeTicks::Now() - start).InMilliseconds(), 60'000);
  EXPECT_EQ(TimeTicks::rollover_ms, 4'294'967'296);
  // The wall clock adds elapsed ticks to its last calibration: 500 µs plus 60,000 ms gives
  // 60,000,500. The changed system time of 900 µs is not seen yet, since exactly a minute is still
  // within the limit.
  EXPECT_EQ(Time::Now().ToInternalValue(), 60'000'500);
  // One millisecond over the minute makes the clock read the system time again.
  ++ticks;
  EXPECT_EQ(Time::Now().ToInternalValue(), 900);
}

TEST_F(OlderEvent, ReportsThroughResultsOnly) {
  WaitableEvent idle(/*manual_reset=*/true, /*initially_signaled=*/false);
  WaitableEvent set(/*manual_reset=*/true, /*initially_signaled=*/true);
  EXPECT_TRUE(set.Wait());
  EXPECT_FALSE(idle.TimedWait(TimeDelta::FromMicroseconds(1200)));
  EXPECT_FALSE(WaitableEvent(nullptr).Wait());

  std::array<WaitableEvent*, 65> events;
  events.fill(&idle);
  events[1] = &set;
  EXPECT_EQ(WaitableEvent::WaitMany(events.data(), 2), 1u);
  // Windows waits on at most 64 handles at once, so 65 fail. The 0 is then no index, as events[0]
  // is never signaled.
  EXPECT_EQ(WaitableEvent::WaitMany(events.data(), events.size()), 0u);
}

TEST(OlderAtExit, NewestManagerTakesOverAndRunsNewestFirst) {
  // Static because the callback is a plain function pointer and cannot capture.
  static std::string trace;
  const auto note = [](const char* text) {
    AtExitManager::RegisterCallback([](void* data) { trace += static_cast<char*>(data); },
                                    const_cast<char*>(text));
  };
  note("no manager");
  auto first = std::make_unique<AtExitManager>();
  note("displaced");
  const AtExitManager second;
  note("a");
  AtExitManager::RegisterCallback(nullptr, nullptr);
  note("b");
  // From here no registration counts, although the second manager still exists. The trace holds
  // only its two callbacks, newest first: the displaced manager's callback never ran, and the null
  // one was skipped.
  first.reset();
  note("none in force");
  AtExitManager::ProcessCallbacksNow();
  EXPECT_EQ(trace, "ba");
}

TEST(OlderAtExit, FreesTheLoopsSlotWhichIsMadeAgainOnUse) {
  // Windows hands out a free index, so getting the same one before and after shows that no slot is
  // still held.
  const auto next_free_index = [] {
    const DWORD index = ::TlsAlloc();
    ::TlsFree(index);
    return index;
  };
  const DWORD before = next_free_index();
  for (int round = 0; round < 2; ++round) {
    const AtExitManager at_exit;
    // Destroyed before the manager, whose end releases the slot; the second round proves that a
    // new loop gets one again.
    const async_task::MessageLoop loop;
    EXPECT_EQ(async_task::MessageLoop::current(), &loop);
  }
  EXPECT_EQ(next_free_index(), before);
}

TEST_F(LoopRegistry, EachRuntimeHasItsOwnAndStaysInitialised) {
  async_task::MessageLoopForUI main;
  async_task::MessageLoop logic;
  async_task::MessageLoop io;
  qx::MessageLoop newer;
  EXPECT_FALSE(Util::IsMainThread());

  Util::SetMainAndLogicMsgLoop(&main, nullptr);
  // One loop of the two is not enough to count as initialised.
  EXPECT_EQ(Util::IsInitAsyncMsgLoop(), 0);
  Util::SetMainAndLogicMsgLoop(&main, &logic);
  Util::SetMsgLoopForIO(&io);
  Util::SetMainAndLogicThreadId(::GetCurrentThreadId(), 2);
  EXPECT_EQ(qx::IsInitAsyncMsgLoop(), 0);
  // Filling one runtime's registry must leave the other's empty.
  EXPECT_FALSE(qx::GetMainThreadLoop() || qx::GetLogicThreadLoop() || qx::GetIOThreadLoop());

  qx::SetMainAndLogicMsgLoop(&newer, &newer);
  // Clears the main loop again, yet the registry still reports itself initialised.
  qx::SetMainAndLogicMsgLoop(nullptr, &newer);
  qx::SetMsgLoopForIO(&newer);
  qx::SetMainAndLogicThreadId(3, 4);
  EXPECT_EQ(qx::IsInitAsyncMsgLoop(), 1);
  EXPECT_EQ(std::tuple(qx::GetMainThreadLoop(), qx::GetLogicThreadLoop(), qx::GetIOThreadLoop()),
            std::tuple(nullptr, &newer, &newer));
  EXPECT_EQ(
      std::tuple(Util::GetMainThreadLoop(), Util::GetLogicThreadLoop(), Util::GetIOThreadLoop()),
      std::tuple(&main, &logic, &io));

  std::array<DWORD, 4> ids = {};
  Util::GetMainAndLogicThreadId(ids[0], ids[1]);
  qx::GetMainAndLogicThreadId(ids[2], ids[3]);
  EXPECT_EQ(ids, (std::array<DWORD, 4>{::GetCurrentThreadId(), 2, 3, 4}));
  EXPECT_TRUE(Util::IsMainThread());
  // The answer depends on the calling thread's id, not on which loops are registered.
  OnThreads(1, [](int) { EXPECT_FALSE(Util::IsMainThread()); });
}

}  // namespace
}  // namespace qxtest
