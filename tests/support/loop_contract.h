#pragma once

// What the loops and pumps of both task runtimes must do alike. Each runtime's tests instantiate
// LoopContract with a class that gives what LoopFixture needs, and for its UI pump the type `Pump`,
// the thread's window from `FindPumpWindow()` and the message `kWakeUp`.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <thread>

#include "qxutil/base/scoped_resource.h"
#include "qxutil/base/windows.h"
#include "support/child_process.h"
#include "support/import_hook.h"
#include "support/loop_fixture.h"

#include <mmsystem.h>

namespace qxtest {

template <class Runtime>
class LoopContract : public LoopFixture<Runtime> {
 protected:
  using Loop = typename Runtime::Loop;

  void ExpectEightThreadsTasksRunOnceInOrder(typename Loop::Type type) {
    constexpr int kThreads = 8;
    constexpr int kTasksEach = 12'500;
    Loop loop(type);
    std::array<int, kThreads> next = {};
    int out_of_order = 0;
    int finished = 0;
    const auto posters = OnThreads(kThreads, [&](int poster) {
      for (int i = 0; i < kTasksEach; ++i) {
        this->Post(loop, [&, poster, i] { out_of_order += next[poster]++ != i; });
      }
      this->Post(loop, [&] {
        if (++finished == kThreads) loop.Quit();
      });
    });
    loop.Run();
    EXPECT_EQ(out_of_order, 0);
    for (const int count : next) EXPECT_EQ(count, kTasksEach);
  }

  /// Has another process post the wake-up number to the pump's window: `guesses` at wParam, then
  /// `copies` of `genuine`, the wake-up that is waiting now.
  static void ForgeWakeUps(const MSG& genuine, int guesses, int copies) {
    std::wstring arguments;
    for (const uint64_t value :
         {uint64_t{reinterpret_cast<uintptr_t>(genuine.hwnd)}, uint64_t{genuine.message},
          uint64_t{genuine.wParam}, static_cast<uint64_t>(genuine.lParam),
          static_cast<uint64_t>(guesses), static_cast<uint64_t>(copies)}) {
      arguments += std::to_wstring(value) + L' ';
    }
    ChildProcess forger(ThisProgram().replace_filename("wake_up_forger.exe"), arguments);
    EXPECT_EQ(forger.Wait(), 0u) << forger.Output();
  }
};

/// Runs `body` on a thread whose stack is too small for a cycle nested once per queued message.
inline void OnSmallStack(const Work& body) {
  constexpr SIZE_T kStackSize = 256 * 1024;
  struct Call {
    const Work& body;
    bool returned = false;
  } call{body};
  const auto run = [](void* argument) -> DWORD {
    auto& call = *static_cast<Call*>(argument);
    call.body();
    call.returned = true;
    return 0;
  };
  const qx::ScopedKernelHandle thread(
      ::CreateThread(nullptr, kStackSize, run, &call, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
  ASSERT_TRUE(thread.IsValid());
  ::WaitForSingleObject(thread.Get(), INFINITE);
  EXPECT_TRUE(call.returned) << "the thread died";
}

TYPED_TEST_SUITE_P(LoopContract);

// One case for each pump, since two of them make a system call for every task.
TYPED_TEST_P(LoopContract, DefaultPumpKeepsEachPostersOrder) {
  this->ExpectEightThreadsTasksRunOnceInOrder(TypeParam::Loop::TYPE_DEFAULT);
}

TYPED_TEST_P(LoopContract, UiPumpKeepsEachPostersOrder) {
  this->ExpectEightThreadsTasksRunOnceInOrder(TypeParam::Loop::TYPE_UI);
}

TYPED_TEST_P(LoopContract, IoPumpKeepsEachPostersOrder) {
  this->ExpectEightThreadsTasksRunOnceInOrder(TypeParam::Loop::TYPE_IO);
}

TYPED_TEST_P(LoopContract, NoWakeUpIsLostWhileTheLoopFallsAsleep) {
  this->ForEachPump([&](auto& loop) {
    qx::WaitableEvent ran(/*manual_reset=*/false, /*initially_signaled=*/false);
    const std::jthread poster([&] {
      for (int i = 0; i < 300; ++i) {
        this->Post(loop, [&] { ran.Signal(); });
        ran.Wait();
      }
      this->Post(loop, [&] { loop.Quit(); });
    });
    loop.Run();
  });
}

TYPED_TEST_P(LoopContract, DelayedTasksRunByDueTimeAndNeverEarly) {
  this->ForEachPump([&](auto& loop) {
    const DWORD start = ::timeGetTime();
    this->Post(loop, this->Note("never"), INT64_MAX / 1000);
    this->Post(loop, this->Note("hour"), 3'600'000);
    this->Post(loop, this->Note("1"));
    this->Post(loop, this->Note("2"), 0);
    for (const char* text : {"a", "b", "c", "d"}) this->Post(loop, this->Note(text), 20);
    this->Post(
        loop, [&] { loop.Quit(); }, 40);
    loop.Run();
    EXPECT_GE(::timeGetTime() - start, 40u);
    EXPECT_LT(this->trace_.find('1'), this->trace_.find('2'));
    std::erase_if(this->trace_, [](char c) { return c == '1' || c == '2'; });
    EXPECT_EQ(this->trace_, "abcd");
  });
}

TYPED_TEST_P(LoopContract, QuitWaitsForIdleButQuitNowDoesNot) {
  this->ForEachPump([&](auto& loop) {
    this->Post(loop, [&] { loop.QuitNow(); });
    this->Post(loop, [&] {
      loop.Quit();
      this->Post(loop, this->Note("b"));
    });
    this->Post(loop, this->Note("a"));
    EXPECT_EQ(loop.QueryTaskCount(), 3u);
    loop.Run();
    EXPECT_EQ(this->trace_, "");
    EXPECT_EQ(loop.QueryTaskCount(), 0u);
    loop.Run();
    EXPECT_EQ(this->trace_, "ab");
  });
}

TYPED_TEST_P(LoopContract, NestedRunDefersNonNestableTasksUntilIdle) {
  this->ForEachPump([&](auto& loop) {
    this->Post(loop, [&] {
      EXPECT_FALSE(loop.IsNested());
      loop.SetNestableTasksAllowed(true);
      this->trace_ += "(";
      loop.RunAllPending();
      this->trace_ += ")";
      this->Post(loop, this->Note("c"));
    });
    this->PostNonNestable(loop, this->Note("x"));
    this->PostNonNestable(loop, this->Note("y"));
    this->Post(loop, [&] { this->trace_ += loop.IsNested() ? "a" : "?"; });
    loop.RunAllPending();
    EXPECT_EQ(this->trace_, "(a)cxy");
  });
}

TYPED_TEST_P(LoopContract, TasksRunInsideAForeignModalLoop) {
  typename TypeParam::Loop loop(TypeParam::Loop::TYPE_UI);
  bool done = false;
  this->Post(loop, [&] {
    loop.SetNestableTasksAllowed(true);
    const std::jthread poster([&] {
      this->PostNonNestable(loop, this->Note("a"));
      this->Post(loop, [&] {
        this->Post(loop, this->Note("b"), 1);
        this->Post(
            loop, [&] { done = true; }, 40);
      });
    });
    RunForeignLoop(done);
    this->trace_ += "|";
    loop.Quit();
  });
  loop.Run();
  EXPECT_EQ(this->trace_, "ab|");
}

// A dialog of a task that forbids nesting dispatches the pump's messages to no effect.
TYPED_TEST_P(LoopContract, ModalLoopGoesOnAfterAnInnerDialogUsedUpTheTimerOrTheWakeUp) {
  typename TypeParam::Loop loop(TypeParam::Loop::TYPE_UI);
  const HWND window = TypeParam::FindPumpWindow();
  bool done = false;
  const Work uses_up_wake_up = [&] {
    loop.SetNestableTasksAllowed(false);
    this->Post(loop, [&] { done = true; });
    DispatchWaitingMessages();
  };
  const Work uses_up_timer = [&] {
    loop.SetNestableTasksAllowed(false);
    MSG timer;
    while (!::PeekMessageW(&timer, window, WM_TIMER, WM_TIMER, PM_REMOVE)) ::WaitMessage();
    ::DispatchMessageW(&timer);
  };
  this->Post(loop, [&] {
    loop.SetNestableTasksAllowed(true);
    this->Post(loop, uses_up_wake_up, 1);
    this->Post(loop, uses_up_timer);
    RunForeignLoop(done);
    loop.Quit();
  });
  loop.Run();
}

TYPED_TEST_P(LoopContract, QuitMessageEndsEveryRunAndIsPostedAgain) {
  typename TypeParam::Loop loop(TypeParam::Loop::TYPE_UI);
  this->Post(loop, [&] {
    ::PostQuitMessage(7);
    loop.Run();
  });
  loop.Run();
  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) continue;
  EXPECT_EQ(message.wParam, 7u);
}

TYPED_TEST_P(LoopContract, SentMessageThatQuitsEndsASleepingRun) {
  typename TypeParam::Loop loop(TypeParam::Loop::TYPE_UI);
  const TestWindow window([&](UINT message) { message == WM_APP ? loop.Quit() : loop.QuitNow(); });
  for (UINT round = 0; round < 20; ++round) {
    const std::jthread sender([&] { ::SendMessageW(window.get(), WM_APP + round % 2, 0, 0); });
    loop.Run();
  }
}

TYPED_TEST_P(LoopContract, InputThatCannotBeTakenNeitherSpinsNorHoldsUpDelayedWork) {
  typename TypeParam::Loop loop(TypeParam::Loop::TYPE_UI);
  static int reports;
  const ImportHook attached_input(
      "MsgWaitForMultipleObjectsEx",
      +[](DWORD count, const HANDLE* handles, DWORD timeout, DWORD mask, DWORD flags) -> DWORD {
        if (!(flags & MWMO_INPUTAVAILABLE)) {
          return ::MsgWaitForMultipleObjectsEx(count, handles, timeout, mask, flags);
        }
        ++reports;
        return WAIT_OBJECT_0;
      });
  const ImportHook no_timer(
      "SetTimer", +[]() -> UINT_PTR { return 0; });
  this->Post(
      loop, [&] { loop.Quit(); }, 100);
  loop.Run();
  EXPECT_LT(reports, 20);
}

TYPED_TEST_P(LoopContract, EndlessTasksDoNotStarveWindowTimers) {
  typename TypeParam::Loop loop(TypeParam::Loop::TYPE_UI);
  static bool fired;
  const UINT_PTR timer =
      ::SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR, DWORD) { fired = true; });
  Work again = [&] { fired ? loop.Quit() : this->Post(loop, again); };
  this->Post(loop, again);
  loop.Run();
  ::KillTimer(nullptr, timer);
}

TYPED_TEST_P(LoopContract, RepostedMessageNeverReplacesAWakeUp) {
  constexpr UINT kReposted = 0x93FE;
  typename TypeParam::Loop loop(TypeParam::Loop::TYPE_UI);
  const TestWindow window([&](UINT message) {
    this->trace_ += message == kReposted ? "r" : "m";
    if (message == kReposted) loop.Quit();
  });
  for (const bool alone : {false, true}) {
    DispatchWaitingMessages();
    this->Post(loop, [] {});
    window.Post(kReposted);
    if (!alone) window.Post(WM_APP);
    loop.Run();
  }
  EXPECT_EQ(this->trace_, "mrr");
}

TYPED_TEST_P(LoopContract, FilterHookCanSwallowMessages) {
  typename TypeParam::Loop loop(TypeParam::Loop::TYPE_UI);
  const HOOKPROC filter = [](int code, WPARAM, LPARAM message) -> LRESULT {
    return code == 0x5001 && reinterpret_cast<MSG*>(message)->message == WM_APP;
  };
  const qx::ScopedResource<HHOOK, ::UnhookWindowsHookEx> hook(
      ::SetWindowsHookExW(WH_MSGFILTER, filter, nullptr, ::GetCurrentThreadId()));
  const TestWindow window([&](UINT message) { this->trace_ += std::to_string(message - WM_APP); });
  window.Post(WM_APP);
  window.Post(WM_APP + 1);
  loop.RunAllPending();
  EXPECT_EQ(this->trace_, "1");
}

TYPED_TEST_P(LoopContract, OneWakeUpIsInFlightAndAFailedOneIsTriedAgain) {
  const qx::scoped_refptr<typename TypeParam::Pump> pump = new typename TypeParam::Pump;
  DispatchWaitingMessages();
  {
    const ImportHook full_queue(
        "PostMessageW", +[]() -> BOOL { return FALSE; });
    pump->ScheduleWork();
  }
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 3; ++i) pump->ScheduleWork();
    MSG message;
    ASSERT_TRUE(::PeekMessageW(&message, TypeParam::FindPumpWindow(), 0, 0, PM_NOREMOVE));
    EXPECT_EQ(message.message, TypeParam::kWakeUp);
    EXPECT_EQ(message.wParam, reinterpret_cast<WPARAM>(pump.get()));
    EXPECT_EQ(DispatchWaitingMessages(), 1);
  }
}

TYPED_TEST_P(LoopContract, WindowTimerStaysWithinWhatTheSystemTakes) {
  static UINT period;
  const ImportHook hook(
      "SetTimer", +[](HWND, UINT_PTR id, UINT ms, TIMERPROC) -> UINT_PTR {
        period = ms;
        return id;
      });
  typename TypeParam::Loop loop(TypeParam::Loop::TYPE_UI);
  constexpr int64_t kThirtyDays = int64_t{30} * 24 * 3'600'000;
  for (const auto& [delay_ms, expected] :
       {std::pair<int64_t, UINT>{kThirtyDays, INT32_MAX}, {3, 10}}) {
    this->Post(
        loop, [] {}, delay_ms);
    loop.DoWork();
    EXPECT_EQ(period, expected);
  }
}

TYPED_TEST_P(LoopContract, ForgedPumpAddressesAreIgnored) {
  typename TypeParam::Loop loop(TypeParam::Loop::TYPE_UI);
  const HWND window = TypeParam::FindPumpWindow();
  ASSERT_TRUE(window);
  this->Post(loop, [&] {
    loop.SetNestableTasksAllowed(true);
    for (const WPARAM address : {WPARAM{0}, WPARAM{0x1234}, reinterpret_cast<WPARAM>(&loop)}) {
      ::SendMessageW(window, WM_TIMER, address, 0);
      ::SendMessageW(window, TypeParam::kWakeUp, address, WM_USER + 1);
    }
    this->trace_ += "a";
  });
  this->Post(loop, this->Note("b"));
  loop.RunAllPending();
  EXPECT_EQ(this->trace_, "ab");
}

// Any process can find the window and post to it. Not even copies of the genuine wake-up may nest
// the cycle.
TYPED_TEST_P(LoopContract, ForgedWakeUpsNeitherNestTheCycleNorHoldUpTasks) {
  constexpr int kGuesses = 2000;
  constexpr int kCopies = 2000;
  static int offered;
  const HOOKPROC count_offered = [](int code, WPARAM, LPARAM message) -> LRESULT {
    offered += code == TypeParam::Pump::kMessageFilterCode &&
               reinterpret_cast<MSG*>(message)->message == TypeParam::kWakeUp;
    return 0;
  };
  for (const bool in_foreign_loop : {false, true}) {
    SCOPED_TRACE(in_foreign_loop ? "in a foreign modal loop" : "in the pump's own loop");
    this->trace_.clear();
    offered = 0;
    OnSmallStack([&] {
      const qx::ScopedResource<HHOOK, ::UnhookWindowsHookEx> hook(
          ::SetWindowsHookExW(WH_MSGFILTER, count_offered, nullptr, ::GetCurrentThreadId()));
      typename TypeParam::Loop loop(TypeParam::Loop::TYPE_UI);
      const HWND window = TypeParam::FindPumpWindow();
      ASSERT_TRUE(window);
      bool done = false;
      const Work finish = [&] { in_foreign_loop ? void(done = true) : loop.Quit(); };
      const Work flood = [&] {
        this->Post(loop, this->Note("a"));
        MSG wake_up;
        ASSERT_TRUE(
            ::PeekMessageW(&wake_up, window, TypeParam::kWakeUp, TypeParam::kWakeUp, PM_NOREMOVE));
        this->ForgeWakeUps(wake_up, kGuesses, kCopies);
        this->Post(loop, [&] {
          this->trace_ += "b";
          const std::jthread poster([&] {
            this->Post(loop, this->Note("c"));
            this->Post(loop, finish, 1);
          });
        });
      };
      if (in_foreign_loop) {
        this->Post(loop, [&] {
          loop.SetNestableTasksAllowed(true);
          flood();
          RunForeignLoop(done);
          loop.Quit();
        });
      } else {
        flood();
      }
      loop.Run();
    });
    EXPECT_EQ(this->trace_, "abc");
    // Each guess goes the way of a foreign message, which only the pump's own loop filters.
    if (!in_foreign_loop) {
      EXPECT_EQ(offered, kGuesses);
    }
  }
}

TYPED_TEST_P(LoopContract, AnotherThreadMayDropAUiPumpsLastReference) {
  qx::scoped_refptr<typename TypeParam::Pump> pump = new typename TypeParam::Pump;
  const HWND window = TypeParam::FindPumpWindow();
  ASSERT_TRUE(window);
  std::jthread([&] {
    pump->ScheduleWork();
    pump.reset();
  }).join();
  DispatchWaitingMessages();
  EXPECT_FALSE(::IsWindow(window));
}

TYPED_TEST_P(LoopContract, UiLoopWithoutAWindowPostsNothingAndStillRuns) {
  const ImportHook hook(
      "CreateWindowExW", +[]() -> HWND { return nullptr; });
  typename TypeParam::Loop loop(TypeParam::Loop::TYPE_UI);
  this->Post(
      loop, [&] { loop.Quit(); }, 1);
  EXPECT_EQ(DispatchWaitingMessages(), 0);
  loop.Run();
  this->log_.TakeLines();
}

TYPED_TEST_P(LoopContract, ExceptionRestorationPutsTheFilterBack) {
  const auto crash = [](bool restore) {
    ::SetUnhandledExceptionFilter([](EXCEPTION_POINTERS*) -> LONG { ::ExitProcess(11); });
    typename TypeParam::Loop loop;
    loop.set_exception_restoration(restore);
    TestFixture::Post(loop, [] {
      ::SetUnhandledExceptionFilter([](EXCEPTION_POINTERS*) -> LONG { ::ExitProcess(22); });
      ::RaiseException(0xE0001234, 0, 0, nullptr);
    });
    loop.Run();
  };
  EXPECT_EXIT(crash(true), testing::ExitedWithCode(11), "");
  EXPECT_EXIT(crash(false), testing::ExitedWithCode(22), "");
}

REGISTER_TYPED_TEST_SUITE_P(
    LoopContract, DefaultPumpKeepsEachPostersOrder, UiPumpKeepsEachPostersOrder,
    IoPumpKeepsEachPostersOrder, NoWakeUpIsLostWhileTheLoopFallsAsleep,
    DelayedTasksRunByDueTimeAndNeverEarly, QuitWaitsForIdleButQuitNowDoesNot,
    NestedRunDefersNonNestableTasksUntilIdle, TasksRunInsideAForeignModalLoop,
    ModalLoopGoesOnAfterAnInnerDialogUsedUpTheTimerOrTheWakeUp,
    QuitMessageEndsEveryRunAndIsPostedAgain, SentMessageThatQuitsEndsASleepingRun,
    InputThatCannotBeTakenNeitherSpinsNorHoldsUpDelayedWork, EndlessTasksDoNotStarveWindowTimers,
    RepostedMessageNeverReplacesAWakeUp, FilterHookCanSwallowMessages,
    OneWakeUpIsInFlightAndAFailedOneIsTriedAgain, WindowTimerStaysWithinWhatTheSystemTakes,
    ForgedPumpAddressesAreIgnored, ForgedWakeUpsNeitherNestTheCycleNorHoldUpTasks,
    AnotherThreadMayDropAUiPumpsLastReference, UiLoopWithoutAWindowPostsNothingAndStillRuns,
    ExceptionRestorationPutsTheFilterBack);

}  // namespace qxtest
