#pragma once

#include <latch>
#include <thread>
#include <vector>

namespace qxtest {

/// What `call()` returns on each of several threads that start together.
template <class Call>
auto AllAtOnce(Call call) {
  constexpr int kThreads = 8;
  std::vector<decltype(call())> results(kThreads);
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  for (auto& result : results) {
    threads.emplace_back([&] {
      start.arrive_and_wait();
      result = call();
    });
  }
  for (std::thread& thread : threads) thread.join();
  return results;
}

}  // namespace qxtest
