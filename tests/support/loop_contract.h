#pragma once

// What the loops and pumps of both task runtimes must do alike. Each runtime's tests instantiate
// LoopContract with a class that gives what LoopFixture needs, and for its UI pump the type `Pump`,
// the thread's window from `FindPumpWindow()` and the message `kWakeUp`.

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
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

  /// Runs `loop` after `start`, which posts the work: in the pump's own loop, or, if
  /// `in_foreign_loop`, inside a foreign modal loop that a task runs until `done`, and then quits.
  void RunInOwnOrForeignLoop(Loop& loop, bool in_foreign_loop, const Work& start,
                             const bool& done) {
    if (in_foreign_loop) {
      this->Post(loop, [&] {
        loop.SetNestableTasksAllowed(true);
        start();
        RunForeignLoop(done);
        loop.Quit();
      });
    } else {
      start();
    }
    loop.Run();
  }

  /// Has another process hand `message` to `window`: `guesses` with other values of wParam, then
  /// `copies` with the values given. `how` is "post", "notify" (sent without waiting for the
  /// answer) or "send".
  static void Forge(const MSG& message, int guesses, int copies, const wchar_t* how = L"post") {
    std::wstring arguments;
    for (const uint64_t value :
         {uint64_t{reinterpret_cast<uintptr_t>(message.hwnd)}, uint64_t{message.message},
          uint64_t{message.wParam}, static_cast<uint64_t>(message.lParam),
          static_cast<uint64_t>(guesses), static_cast<uint64_t>(copies)}) {
      arguments += std::to_wstring(value) + L' ';
    }
    ChildProcess forger(ThisProgram().replace_filename("wake_up_forger.exe"), arguments + how);
    EXPECT_EQ(forger.Wait(), 0u) << forger.Output();
  }

  /// The same with the wake-up number: `guesses` at wParam, then `copies` of `genuine`, the wake-up
  /// that is waiting now.
  static void ForgeWakeUps(const MSG& genuine, int guesses, int copies) {
    Forge(genuine, guesses, copies);
  }
};

/// What a UI pump reports once it finds that its window has gone.
inline constexpr char kLostWindowReport[] =
    "The message pump's window is gone: from now on its tasks run only in the pump's own loop";

/// Where the caller's frame is on its thread's stack, which grows down.
[[gnu::noinline]] inline intptr_t StackPosition() {
  return reinterpret_cast<intptr_t>(__builtin_frame_address(0));
}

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

// Wake-ups that a modal loop dispatches while the thread answers a message sent from another thread
// look sent themselves, yet they are the pump's own: tasks and delayed tasks run there too.
TYPED_TEST_P(LoopContract, TasksRunInAModalLoopWhileASentMessageIsAnswered) {
  typename TypeParam::Loop loop(TypeParam::Loop::TYPE_UI);
  bool done = false;
  const TestWindow window([&](UINT) {
    this->Post(loop, [&] {
      this->trace_ += "a";
      this->Post(
          loop,
          [&] {
            this->trace_ += "b";
            done = true;
          },
          1);
    });
    RunForeignLoop(done);
    loop.Quit();
  });
  const std::jthread sender([&] { ::SendMessageW(window.get(), WM_APP, 0, 0); });
  loop.Run();
  EXPECT_EQ(this->trace_, "ab");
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
      this->RunInOwnOrForeignLoop(loop, in_foreign_loop, flood, done);
    });
    EXPECT_EQ(this->trace_, "abc");
    // Each guess goes the way of a foreign message, which only the pump's own loop filters.
    if (!in_foreign_loop) {
      EXPECT_EQ(offered, kGuesses);
    }
  }
}

// Any process can also ask the window to close, or send it the wake-up. Neither may end the window
// or nest the cycle: tasks that another thread posts later still run, on a stack no deeper than
// usual, and the thread stops.
TYPED_TEST_P(LoopContract, StrangersNeitherEndThePumpsWindowNorNestItsCycle) {
  constexpr int kSentWakeUps = 5000;
  // Nested once for each sent wake-up, the cycle stands about 97 KiB deeper, where Wine stops it.
  constexpr intptr_t kMostStackOfOneLevel = 16 * 1024;
  typename TypeParam::Thread thread("Besieged");
  ASSERT_TRUE(thread.StartWithOptions({.message_loop_type = TypeParam::Loop::TYPE_UI}));
  typename TypeParam::Loop& loop = *thread.message_loop();

  // The window, the genuine wake-up and the stack of a task, as the loop's thread sees them.
  MSG wake_up = {};
  intptr_t usual_stack = 0;
  Flag learnt;
  this->Post(loop, [&] {
    usual_stack = StackPosition();
    this->Post(loop, [] {});
    ::PeekMessageW(&wake_up, TypeParam::FindPumpWindow(), TypeParam::kWakeUp, TypeParam::kWakeUp,
                   PM_NOREMOVE);
    learnt.Signal();
  });
  learnt.Wait();
  ASSERT_TRUE(wake_up.hwnd);

  const auto request = [&](UINT message, WPARAM wparam) {
    MSG forged = {};
    forged.hwnd = wake_up.hwnd;
    forged.message = message;
    forged.wParam = wparam;
    return forged;
  };
  const struct {
    const char* what;
    MSG message;
    int copies;
    const wchar_t* how;
  } forgeries[] = {
      {"WM_CLOSE sent", request(WM_CLOSE, 0), 1, L"send"},
      {"WM_CLOSE posted", request(WM_CLOSE, 0), 1, L"post"},
      {"SC_CLOSE posted", request(WM_SYSCOMMAND, SC_CLOSE), 1, L"post"},
      // Answered by a loop that takes nothing but mouse input until the button is let go.
      {"right button pressed on the caption, posted", request(WM_NCRBUTTONDOWN, HTCAPTION), 1,
       L"post"},
      {"wake-ups sent", wake_up, kSentWakeUps, L"notify"},
  };
  for (const auto& forgery : forgeries) {
    SCOPED_TRACE(forgery.what);
    // Holds the thread while the messages that need no answer pile up.
    Flag go_on;
    if (std::wstring_view(forgery.how) != L"send") this->Post(loop, [&] { go_on.Wait(); });
    this->Forge(forgery.message, /*guesses=*/0, forgery.copies, forgery.how);

    intptr_t stack = 0;
    Flag ran;
    Flag delayed_ran;
    this->Post(loop, [&] {
      stack = StackPosition();
      ran.Signal();
    });
    this->Post(
        loop, [&] { delayed_ran.Signal(); }, 1);
    go_on.Signal();
    ran.Wait();
    delayed_ran.Wait();
    EXPECT_TRUE(::IsWindow(wake_up.hwnd));
    EXPECT_LT(usual_stack - stack, kMostStackOfOneLevel);
  }
  thread.Stop();
}

// Any process can also ask the window to show itself, and then to be moved or sized: the system
// does that in a loop of its own, which ends only on input that never comes. The window stays
// hidden and nothing holds its thread, not even a dialog box of the system's that a command opens:
// the tasks posted afterwards run once, and the loop stops when asked.
TYPED_TEST_P(LoopContract, StrangersNeitherShowThePumpsWindowNorHoldItsThread) {
  // Far longer than any stop takes: a held loop would wait for ever.
  const qx::TimeDelta kPatience = qx::TimeDelta::FromSeconds(10);
  // Under Wine only, a system command of its own opens a dialog box about it.
  constexpr WPARAM kWineAbout = SC_SCREENSAVE + 1;
  struct Forgery {
    UINT message;
    WPARAM wparam;
    const wchar_t* how;
  };
  const Forgery kNothing = {};
  const auto shown = [](int command) { return Forgery{0, static_cast<WPARAM>(command), L"show"}; };
  const struct {
    const char* what;
    Forgery first;
    Forgery then;
  } forgeries[] = {
      {"SC_RESTORE posted", {WM_SYSCOMMAND, SC_RESTORE, L"post"}, kNothing},
      {"SC_MINIMIZE sent", {WM_SYSCOMMAND, SC_MINIMIZE, L"notify"}, kNothing},
      {"SC_MAXIMIZE posted", {WM_SYSCOMMAND, SC_MAXIMIZE, L"post"}, kNothing},
      {"ShowWindow", shown(SW_SHOWNOACTIVATE), kNothing},
      {"ShowWindow, maximized", shown(SW_SHOWMAXIMIZED), kNothing},
      {"ShowWindow, minimized", shown(SW_SHOWMINNOACTIVE), kNothing},
      {"WS_VISIBLE set", {0, WS_VISIBLE, L"style"}, kNothing},
      {"shown, then SC_MOVE posted", shown(SW_SHOWNA), {WM_SYSCOMMAND, SC_MOVE, L"post"}},
      {"shown, then SC_SIZE sent", shown(SW_SHOWNA), {WM_SYSCOMMAND, SC_SIZE, L"notify"}},
      {"shown, then the caption pressed", shown(SW_SHOWNA), {WM_NCLBUTTONDOWN, HTCAPTION, L"post"}},
      {"shown, then a corner pressed",
       shown(SW_SHOWNA),
       {WM_NCLBUTTONDOWN, HTBOTTOMRIGHT, L"notify"}},
      {"Wine's about box asked for", {WM_SYSCOMMAND, kWineAbout, L"post"}, kNothing},
  };
  for (const auto& [what, first, then] : forgeries) {
    SCOPED_TRACE(what);
    typename TypeParam::Thread thread("Unmovable");
    ASSERT_TRUE(thread.StartWithOptions({.message_loop_type = TypeParam::Loop::TYPE_UI}));
    typename TypeParam::Loop& loop = *thread.message_loop();
    HWND window = nullptr;
    Flag found;
    this->Post(loop, [&] {
      window = TypeParam::FindPumpWindow();
      found.Signal();
    });
    found.Wait();
    ASSERT_TRUE(window);

    for (const Forgery& forgery : {first, then}) {
      if (!forgery.how) continue;
      MSG message = {};
      message.hwnd = window;
      message.message = forgery.message;
      message.wParam = forgery.wparam;
      this->Forge(message, /*guesses=*/0, /*copies=*/1, forgery.how);
    }
    // Posted after what the stranger handed over, and so run after the window has handled it.
    std::atomic<int> runs = 0;
    std::atomic<int> delayed_runs = 0;
    bool visible = true;
    Flag ran;
    Flag delayed_ran;
    this->Post(loop, [&] {
      ++runs;
      visible = ::IsWindowVisible(window);
      ran.Signal();
    });
    this->Post(
        loop,
        [&] {
          ++delayed_runs;
          delayed_ran.Signal();
        },
        1);
    ran.Wait();
    delayed_ran.Wait();
    EXPECT_FALSE(visible);

    // Stopped from another thread, so that a held loop fails the case rather than hanging it.
    Flag stopped;
    const std::jthread stopper([&] {
      thread.Stop();
      stopped.Signal();
    });
    if (!stopped.TimedWait(kPatience)) {
      ADD_FAILURE() << "Stop() is held";
      // Ends any modal loop, and then the loop's run.
      ::PostThreadMessageW(::GetWindowThreadProcessId(window, nullptr), WM_QUIT, 0, 0);
      stopped.Wait();
    }
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(delayed_runs, 1);
  }
}

// The loop's own thread may still destroy the window. The loop then goes on running what other
// threads post, delayed tasks too, stops when asked, and says what has happened.
TYPED_TEST_P(LoopContract, LoopOutlivesAWindowThatItsOwnThreadDestroyed) {
  typename TypeParam::Thread thread("Windowless");
  ASSERT_TRUE(thread.StartWithOptions({.message_loop_type = TypeParam::Loop::TYPE_UI}));
  typename TypeParam::Loop& loop = *thread.message_loop();
  Flag destroyed;
  this->Post(loop, [&] {
    // The wake-up for it goes with the window.
    this->Post(loop, [&] { destroyed.Signal(); });
    EXPECT_TRUE(::DestroyWindow(TypeParam::FindPumpWindow()));
  });
  destroyed.Wait();
  qx::WaitableEvent ran(/*manual_reset=*/false, /*initially_signaled=*/false);
  for (int i = 0; i < 20; ++i) {
    // Each needs a wake-up of its own.
    this->Post(
        loop, [&] { ran.Signal(); }, /*delay_ms=*/i % 2);
    ran.Wait();
  }
  thread.Stop();
  EXPECT_EQ(this->log_.TakeMessages(), kLostWindowReport);
}

// A delayed task that runs a modal loop must not keep the later ones from firing in it: one of them
// is what ends it. The first may fall due in the pump's own loop or inside another modal loop.
TYPED_TEST_P(LoopContract, DelayedTaskEndsTheModalLoopOfAnEarlierOne) {
  // On failure the second rarely fires by chance, so a few rounds show it.
  constexpr int kRounds = 10;
  for (const bool inside_modal_loop : {false, true}) {
    SCOPED_TRACE(inside_modal_loop ? "due in a modal loop" : "due in the pump's own loop");
    typename TypeParam::Loop loop(TypeParam::Loop::TYPE_UI);
    for (int round = 0; round < kRounds; ++round) {
      this->trace_.clear();
      bool first_done = false;
      bool second_done = false;
      const Work post_both = [&] {
        this->Post(
            loop,
            [&] {
              loop.SetNestableTasksAllowed(true);
              this->trace_ += "(";
              RunForeignLoop(second_done);
              this->trace_ += ")";
              first_done = true;
              if (!inside_modal_loop) loop.Quit();
            },
            20);
        this->Post(
            loop,
            [&] {
              this->trace_ += "2";
              second_done = true;
            },
            40);
      };
      this->RunInOwnOrForeignLoop(loop, inside_modal_loop, post_both, first_done);
      EXPECT_EQ(this->trace_, "(2)");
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

// The request that ends the window when another thread drops the pump is this process's own: a
// stranger can neither make it nor cancel it, whatever it hands the window first.
TYPED_TEST_P(LoopContract, StrangersNeitherImitateNorCancelTheRequestThatEndsTheWindow) {
  // Any process can learn the number of a registered message.
  const UINT request = ::RegisterWindowMessageW(L"qxutil.DestroyWindow");
  qx::scoped_refptr<typename TypeParam::Pump> pump = new typename TypeParam::Pump;
  MSG forged = {};
  forged.hwnd = TypeParam::FindPumpWindow();
  ASSERT_TRUE(forged.hwnd);
  forged.message = request;
  this->Forge(forged, /*guesses=*/100, /*copies=*/1);
  DispatchWaitingMessages();
  EXPECT_TRUE(::IsWindow(forged.hwnd));

  forged.message = WM_NCDESTROY;
  for (const wchar_t* how : {L"notify", L"post"}) this->Forge(forged, 0, 1, how);
  std::jthread([&] { pump.reset(); }).join();
  DispatchWaitingMessages();
  EXPECT_FALSE(::IsWindow(forged.hwnd));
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
    QuitMessageEndsEveryRunAndIsPostedAgain, TasksRunInAModalLoopWhileASentMessageIsAnswered,
    SentMessageThatQuitsEndsASleepingRun, InputThatCannotBeTakenNeitherSpinsNorHoldsUpDelayedWork,
    EndlessTasksDoNotStarveWindowTimers, RepostedMessageNeverReplacesAWakeUp,
    FilterHookCanSwallowMessages, OneWakeUpIsInFlightAndAFailedOneIsTriedAgain,
    WindowTimerStaysWithinWhatTheSystemTakes, ForgedPumpAddressesAreIgnored,
    ForgedWakeUpsNeitherNestTheCycleNorHoldUpTasks,
    StrangersNeitherEndThePumpsWindowNorNestItsCycle,
    StrangersNeitherShowThePumpsWindowNorHoldItsThread,
    LoopOutlivesAWindowThatItsOwnThreadDestroyed, DelayedTaskEndsTheModalLoopOfAnEarlierOne,
    AnotherThreadMayDropAUiPumpsLastReference,
    StrangersNeitherImitateNorCancelTheRequestThatEndsTheWindow,
    UiLoopWithoutAWindowPostsNothingAndStillRuns, ExceptionRestorationPutsTheFilterBack);

}  // namespace qxtest
