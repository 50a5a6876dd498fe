#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <thread>

#include "qxutil/base/at_exit.h"
#include "qxutil/base/scoped_resource.h"
#include "qxutil/base/windows.h"
#include "support/comparison.h"

namespace qxbench {

/// The comparisons that the loops of both runtimes must pass. `Runtime` gives the types `Loop` and
/// `Thread`, and `Post(loop, function)` and `PostDelayed(loop, function, delay_ms)`.
template <class Runtime>
class LoopComparisons {
 public:
  explicit LoopComparisons(const std::string& area) {
    Comparison(area + "/post_and_run_batch", 1.5, BatchOurs, BatchPeer);
    Comparison(area + "/ping_pong", 1.3, PingPongOurs, PingPongPeer);
    Comparison(area + "/delayed_tasks_x10", 15, Delayed<kBatch>, Delayed<kBatch / 10>);
  }

 private:
  using Loop = typename Runtime::Loop;

  static constexpr int kBatch = 1'000'000;
  static constexpr int kRallies = 200;

  // Too large for std::function to hold in place, so both sides allocate once for each task.
  struct Addition {
    void operator()() const { *sum += a + b; }
    int64_t* sum;
    int64_t a;
    int64_t b;
  };

  static void BatchOurs(benchmark::State& state) {
    const qx::AtExitManager at_exit;
    Loop loop;
    int64_t sum = 0;
    for (auto _ : state) {
      for (int i = 0; i < kBatch; ++i) Runtime::Post(loop, Addition{&sum, i, 1});
      loop.RunAllPending();
    }
    benchmark::DoNotOptimize(sum);
  }

  static void BatchPeer(benchmark::State& state) {
    CRITICAL_SECTION section;
    ::InitializeCriticalSection(&section);
    std::deque<std::function<void()>> queue;
    int64_t sum = 0;
    for (auto _ : state) {
      for (int i = 0; i < kBatch; ++i) {
        std::function<void()> task = Addition{&sum, i, 1};
        ::EnterCriticalSection(&section);
        queue.push_back(std::move(task));
        ::LeaveCriticalSection(&section);
      }
      for (int i = 0; i < kBatch; ++i) {
        ::EnterCriticalSection(&section);
        const std::function<void()> task = std::move(queue.front());
        queue.pop_front();
        ::LeaveCriticalSection(&section);
        task();
      }
    }
    benchmark::DoNotOptimize(sum);
    ::DeleteCriticalSection(&section);
  }

  static void Serve(Loop& here, Loop& there, int rallies) {
    if (rallies == 0) return here.QuitNow();
    Runtime::Post(there, [&here, &there, rallies] {
      Runtime::Post(here, [&here, &there, rallies] { Serve(here, there, rallies - 1); });
    });
  }

  static void PingPongOurs(benchmark::State& state) {
    const qx::AtExitManager at_exit;
    Loop loop;
    typename Runtime::Thread partner("partner");
    if (!partner.Start()) return state.SkipWithError("no thread");
    for (auto _ : state) {
      Serve(loop, *partner.message_loop(), kRallies);
      loop.Run();
    }
  }

  static void PingPongPeer(benchmark::State& state) {
    const qx::ScopedKernelHandle ping(::CreateEventW(nullptr, FALSE, FALSE, nullptr));
    const qx::ScopedKernelHandle pong(::CreateEventW(nullptr, FALSE, FALSE, nullptr));
    const std::jthread partner([&, rallies = state.max_iterations * kRallies] {
      for (int64_t i = 0; i < rallies; ++i) {
        ::WaitForSingleObject(ping.Get(), INFINITE);
        ::SetEvent(pong.Get());
      }
    });
    for (auto _ : state) {
      for (int i = 0; i < kRallies; ++i) {
        ::SetEvent(ping.Get());
        ::WaitForSingleObject(pong.Get(), INFINITE);
      }
    }
  }

  // The delays are scattered, and have all passed, off the clock, by the time the loop runs. Both
  // counts are large: a small run stays in memory that the heap keeps, which a large one cannot.
  template <int kCount>
  static void Delayed(benchmark::State& state) {
    constexpr int kLongestMs = 7;
    constexpr int kCoarseTickMs = 16;
    const qx::AtExitManager at_exit;
    Loop loop;
    int64_t runs = 0;
    for (auto _ : state) {
      for (int i = 0; i < kCount; ++i) {
        Runtime::PostDelayed(
            loop, [&runs] { ++runs; }, 1 + i * 3 % kLongestMs);
      }
      state.PauseTiming();
      ::Sleep(kLongestMs + kCoarseTickMs);
      state.ResumeTiming();
      loop.RunAllPending();
    }
    if (runs != state.iterations() * kCount) state.SkipWithError("tasks were left");
  }
};

}  // namespace qxbench
