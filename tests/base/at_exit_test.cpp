#include "qxutil/base/at_exit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "qxutil/base/bind.h"
#include "qxutil/base/lazy_instance.h"
#include "support/log_capture.h"

namespace qx {
namespace {

void AppendAtExit(std::string& text, char c) {
  AtExitManager::RegisterTask(Bind([&text, c] { text += c; }));
}

TEST(AtExit, RunsEachCallbackOnceNewestFirst) {
  std::string order;
  {
    const AtExitManager manager;
    AppendAtExit(order, 'd');
    AtExitManager::RegisterCallback(
        [](void* argument) {
          auto& text = *static_cast<std::string*>(argument);
          text += 'b';
          AppendAtExit(text, 'c');
        },
        &order);
    AppendAtExit(order, 'a');
    AtExitManager::ProcessCallbacksNow();
    AppendAtExit(order, 'e');
  }
  EXPECT_EQ(order, "abcde");
}

TEST(AtExit, ManagersNest) {
  qxtest::LogCapture log;
  std::string order;
  {
    const AtExitManager outer;
    AppendAtExit(order, 'c');
    {
      const ShadowingAtExitManager inner;
      AppendAtExit(order, 'a');
      const AtExitManager plain;
    }
    EXPECT_EQ(order, "a");
    AppendAtExit(order, 'b');
  }
  EXPECT_EQ(order, "abc");
  EXPECT_EQ(log.TakeMessages(), "");
}

TEST(AtExit, DropsWhatItCannotRun) {
  qxtest::LogCapture log;
  std::string order;
  AppendAtExit(order, 'a');
  EXPECT_EQ(log.TakeMessages(),
            "Check failed: false. Tried to RegisterCallback without an AtExitManager");
  {
    const AtExitManager manager;
    AtExitManager::RegisterCallback(nullptr, nullptr);
  }
  EXPECT_EQ(log.TakeMessages(), "Check failed: func. ");
  EXPECT_EQ(order, "");
}

struct alignas(64) Tracked {
  Tracked() {
    if (on_build) on_build();
    ++built;
  }
  ~Tracked() { ++destroyed; }

  static inline void (*on_build)() = nullptr;
  static inline std::atomic<int> built = 0;
  static inline std::atomic<int> destroyed = 0;
};

class LazyInstances : public testing::Test {
 protected:
  ~LazyInstances() override {
    Tracked::on_build = nullptr;
    Tracked::built = Tracked::destroyed = 0;
  }

  LazyInstance<Tracked> lazy_;
  LeakyLazyInstance<Tracked> leaky_;
};

TEST_F(LazyInstances, RacingThreadsWaitForTheOneThatBuilds) {
  constexpr int kThreads = 4;
  static std::atomic<int> asking;
  asking = 0;
  Tracked::on_build = [] {
    while (asking < kThreads) std::this_thread::yield();
  };
  std::vector<std::jthread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([this] {
      ++asking;
      EXPECT_EQ(reinterpret_cast<uintptr_t>(&leaky_.Get()) % alignof(Tracked), 0u);
      EXPECT_EQ(Tracked::built, 1);
    });
  }
}

TEST_F(LazyInstances, AreRebuiltAfterExitUnlessLeaky) {
  for (int round = 1; round <= 2; ++round) {
    {
      const AtExitManager manager;
      lazy_.Get();
      lazy_.Get();
      leaky_.Get();
    }
    EXPECT_EQ(Tracked::built, round + 1);
    EXPECT_EQ(Tracked::destroyed, round);
  }
}

TEST_F(LazyInstances, TryAgainAfterAConstructorThrows) {
  Tracked::on_build = [] { throw std::runtime_error("not yet"); };
  EXPECT_THROW(leaky_.Get(), std::runtime_error);
  Tracked::on_build = nullptr;
  leaky_.Get();
  EXPECT_EQ(Tracked::built, 1);
}

}  // namespace
}  // namespace qx
