#pragma once

#include <atomic>
#include <thread>
#include <vector>

namespace qxtest {

/// What `call()` returns on each of several threads that start together.
template <class Call>
auto AllAtOnce(Call call) {
  constexpr int kThreads = 8;
  std::vector<decltype(call())> results(kThreads);
  // Not a std::latch: this toolchain's atomic waits can miss their notification and hang.
  std::atomic<int> absent = kThreads;
  std::vector<std::thread> threads;
  for (auto& result : results) {
    threads.emplace_back([&] {
      --absent;
      while (absent > 0) std::this_thread::yield();
      result = call();
    });
  }
  for (std::thread& thread : threads) thread.join();
  return results;
}

}  // namespace qxtest
