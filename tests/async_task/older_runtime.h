/*
 * Lets the shared loop fixtures drive the older loops by wrapping plain functions in
 * heap-allocated tasks and naming the loop, pump and thread types to use.
 */
#pragma once

#include "qxutil/async_task/message_loop.h"
#include "qxutil/async_task/thread.h"
#include "support/loop_fixture.h"

/// A new task, which the caller owns.
inline async_task::Task* NewTask(qxtest::Work work) {
  struct WorkTask : async_task::Task {
    explicit WorkTask(qxtest::Work function) : work(std::move(function)) {}
    void Run() override { work(); }
    qxtest::Work work;
  };
  return new WorkTask(std::move(work));
}

/// How the shared fixtures reach the loops of namespace async_task.
struct Older {
  using Loop = async_task::MessageLoop;
  using Pump = async_task::MessagePumpForUI;
  using Thread = async_task::Thread;
  static constexpr UINT kWakeUp = 0x8FFF;

  static HWND FindPumpWindow() { return qxtest::FindOwnWindow(nullptr, L"MyTarn"); }

  static void Post(Loop& loop, qxtest::Work work, int64_t delay_ms, bool nestable) {
    // Both members have the same signature, so one pointer can choose between them; the loop
    // receives the bare task pointer.
    const auto post = nestable ? &Loop::PostDelayedTask : &Loop::PostNonNestableDelayedTask;
    (loop.*post)(NewTask(std::move(work)), delay_ms);
  }
};
