#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "qxutil/base/at_exit.h"
#include "qxutil/base/bind.h"
#include "qxutil/base/waitable_event.h"
#include "support/import_hook.h"
#include "support/log_capture.h"

namespace qxtest {

/// Fails a case that leaves a report of the library untaken.
class ThreadFixture : public testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(log_.TakeMessages(), ""); }

  LogCapture log_;

 private:
  qx::AtExitManager at_exit_;
};

/// An event that stays signalled.
class Flag : public qx::WaitableEvent {
 public:
  Flag() : WaitableEvent(/*manual_reset=*/true, /*initially_signaled=*/false) {}

  qx::Closure SignalClosure() {
    return qx::Bind([this] { Signal(); });
  }
};

/// Makes tasks, and knows how many of them have run and whether any still exists.
class TaskCounter {
 public:
  qx::Closure NewTask() const {
    return qx::Bind([runs = runs_] { ++*runs; });
  }
  int runs() const { return *runs_; }
  bool AllReleased() const { return runs_.use_count() == 1; }

 private:
  const std::shared_ptr<std::atomic<int>> runs_ = std::make_shared<std::atomic<int>>(0);
};

/// The DLL can create no thread while the result exists.
inline ImportHook RefuseThreads() {
  return {"CreateThread", +[]() -> HANDLE { return nullptr; }};
}

/// Calls `body(index)` on each of `count` threads, which are joined when the result goes.
template <class Body>
std::vector<std::jthread> OnThreads(int count, Body body) {
  std::vector<std::jthread> threads;
  for (int index = 0; index < count; ++index) threads.emplace_back(body, index);
  return threads;
}

/// For a change that signals no event.
template <class Condition>
void YieldUntil(Condition holds) {
  while (!holds()) std::this_thread::yield();
}

}  // namespace qxtest
