/*
 * Compares the lock with a Win32 critical section and the bound closure with std::function, all on
 * a single thread, so the lock figures are for the uncontended case.
 */
#include <functional>
#include <memory>

#include "qxutil/base/bind.h"
#include "qxutil/base/lock.h"
#include "qxutil/base/windows.h"
#include "support/comparison.h"

namespace {

void LockOurs(benchmark::State& state) {
  qx::Lock lock;
  for (auto _ : state) {
    lock.Acquire();
    lock.Release();
  }
}

void LockCriticalSection(benchmark::State& state) {
  CRITICAL_SECTION section;
  ::InitializeCriticalSection(&section);
  for (auto _ : state) {
    ::EnterCriticalSection(&section);
    ::LeaveCriticalSection(&section);
  }
  ::DeleteCriticalSection(&section);
}

// noipa stops the compiler from inlining the function or reasoning about its body, so both
// closures make a real call.
[[gnu::noipa]] void Add(int* total, int amount) { *total += amount; }

void ClosureOurs(benchmark::State& state) {
  int total = 0;
  for (auto _ : state) {
    const qx::Closure closure = qx::Bind(&Add, &total, 1);
    qx::Closure copy = closure;
    benchmark::DoNotOptimize(copy);
    copy.Run();
  }
}

void ClosureStandard(benchmark::State& state) {
  struct Bound {
    void (*function)(int*, int);
    int* total;
    int amount;
  };
  int total = 0;
  for (auto _ : state) {
    // The bound state sits behind a shared_ptr, so copying the std::function shares it instead of
    // duplicating it.
    const std::function<void()> closure = [bound = std::make_shared<Bound>(&Add, &total, 1)] {
      bound->function(bound->total, bound->amount);
    };
    std::function<void()> copy = closure;
    // Makes the compiler assume the copy may have changed, so the call cannot be resolved in
    // advance.
    benchmark::DoNotOptimize(copy);
    copy();
  }
}

const qxbench::Comparison kLock("base/lock", 1.3, LockOurs, LockCriticalSection);
const qxbench::Comparison kClosure("base/closure", 1.2, ClosureOurs, ClosureStandard);

}  // namespace
