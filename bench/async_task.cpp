/*
 * Adapts the async_task loop and thread to the shared loop comparisons: Older names the two types
 * and wraps each callable in a heap-allocated FunctionTask, whose Run calls it.
 */
#include "qxutil/async_task/message_loop.h"
#include "qxutil/async_task/thread.h"
#include "support/loop_comparisons.h"

namespace {

template <class Function>
struct FunctionTask : async_task::Task {
  explicit FunctionTask(Function body) : function(body) {}
  void Run() override { function(); }
  Function function;
};

struct Older {
  using Loop = async_task::MessageLoop;
  using Thread = async_task::Thread;

  // FunctionTask's template argument is deduced from the callable.
  static void Post(Loop& loop, auto function) { loop.PostTask(new FunctionTask(function)); }

  static void PostDelayed(Loop& loop, auto function, int delay_ms) {
    loop.PostDelayedTask(new FunctionTask(function), delay_ms);
  }
};

const qxbench::LoopComparisons<Older> kLoops("async_task");

}  // namespace
