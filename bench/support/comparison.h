#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

namespace qxbench {

/// Times `ours` against a `peer` that does the same work in each iteration. The run ends with
///   <name> ratio=<our time / the peer's> limit=<limit> ok|over
/// from the medians of repeated, interleaved runs, by the wall clock. Define one at namespace
/// scope:
///   const qxbench::Comparison kLock("base/lock", 1.3, LockOurs, LockCriticalSection);
class Comparison {
 public:
  using Body = std::function<void(benchmark::State&)>;

  Comparison(std::string name, double limit, Body ours, Body peer);
};

}  // namespace qxbench
