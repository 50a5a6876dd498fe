#include "base/condition_variable.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "qxutil/base/waitable_event.h"
#include "support/log_capture.h"

namespace qx {
namespace {

// Returns once the new thread is inside one call of Wait().
template <class Variable>
std::jthread StartWaiter(Lock& lock, Variable& variable, WaitableEvent* woken = nullptr) {
  WaitableEvent has_lock(false, false);
  std::jthread thread([&lock, &variable, &has_lock, woken] {
    const AutoLock hold(lock);
    has_lock.Signal();
    variable.Wait();
    if (woken) woken->Signal();
  });
  has_lock.Wait();
  const AutoLock released_by_the_wait(lock);
  return thread;
}

template <class Variable>
class AnyConditionVariable : public testing::Test {
 protected:
  Lock lock_;
  Variable variable_{&lock_};
};

using Variables = testing::Types<ConditionVariable, WinXPCondVar>;
TYPED_TEST_SUITE(AnyConditionVariable, Variables);

TYPED_TEST(AnyConditionVariable, TwoThreadsTakeTurns) {
  int turn = 0;
  const auto play = [&](int first_turn) {
    const AutoLock hold(this->lock_);
    for (int mine = first_turn; mine < 200; mine += 2) {
      while (turn != mine) this->variable_.Wait();
      ++turn;
      this->variable_.Signal();
    }
  };
  std::thread other(play, 1);
  play(0);
  other.join();
  EXPECT_EQ(turn, 200);
}

TYPED_TEST(AnyConditionVariable, BroadcastWakesEveryWaiter) {
  std::vector<std::jthread> waiters;
  for (int i = 0; i < 4; ++i) waiters.push_back(StartWaiter(this->lock_, this->variable_));
  this->variable_.Broadcast();
}

TYPED_TEST(AnyConditionVariable, TimesOutSilentlyAndForgetsUnheardSignals) {
  qxtest::LogCapture log;
  const AutoLock hold(this->lock_);
  this->variable_.TimedWait(TimeDelta::FromSeconds(-1));
  this->variable_.Signal();
  const auto start = std::chrono::steady_clock::now();
  this->variable_.TimedWait(TimeDelta::FromMilliseconds(50));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
  EXPECT_EQ(log.TakeMessages(), "");
}

TEST(WinXPCondVar, SignalWakesTheLatestWaiterAndDestructionTheRest) {
  Lock lock;
  WaitableEvent first_woken(true, false);
  WaitableEvent second_woken(true, false);
  auto variable = std::make_unique<WinXPCondVar>(&lock);
  const std::jthread first = StartWaiter(lock, *variable, &first_woken);
  const std::jthread second = StartWaiter(lock, *variable, &second_woken);

  variable->Signal();
  second_woken.Wait();
  EXPECT_FALSE(first_woken.IsSignaled());

  qxtest::LogCapture log;
  const AutoLock hold(lock);
  variable.reset();
  EXPECT_EQ(log.TakeMessages(),
            "Check failed: recycling_list_size_ == allocation_counter_ (1 vs. 2)");
}

}  // namespace
}  // namespace qx
