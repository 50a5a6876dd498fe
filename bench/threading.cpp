/*
 * Runs the shared loop comparisons on qx::MessageLoop, with Main as the adapter they expect, and
 * measures how a worker pool gets past a backlog that it cannot start. The pool test is set
 * against itself at a tenth of the size.
 */
#include "qxutil/base/at_exit.h"
#include "qxutil/base/bind.h"
#include "qxutil/base/waitable_event.h"
#include "qxutil/threading/message_loop.h"
#include "qxutil/threading/sequenced_worker_pool.h"
#include "qxutil/threading/thread.h"
#include "support/comparison.h"
#include "support/loop_comparisons.h"

namespace {

struct Main {
  using Loop = qx::MessageLoop;
  using Thread = qx::Thread;

  static void Post(Loop& loop, auto function) { loop.PostTask(FROM_HERE, qx::Bind(function)); }

  static void PostDelayed(Loop& loop, auto function, int delay_ms) {
    loop.PostDelayedTask(FROM_HERE, qx::Bind(function), qx::TimeDelta::FromMilliseconds(delay_ms));
  }
};

const qxbench::LoopComparisons<Main> kLoops("threading");

// Sends `count` tasks past as many that are stuck behind the first of their sequence.
qxbench::Comparison::Body PassBlockedSequence(int count) {
  return [count](benchmark::State& state) {
    const qx::AtExitManager at_exit;
    const qx::MessageLoop loop;
    // Two workers are needed: one sits in Wait, and the other runs the free tasks and finally the
    // signal. With one, the flush would never end.
    const qx::scoped_refptr<qx::SequencedWorkerPool> pool = new qx::SequencedWorkerPool(2, "Bench");
    const auto token = pool->GetSequenceToken();
    // Resets itself when a wait succeeds, so the first task of the next iteration blocks again.
    qx::WaitableEvent passed(/*manual_reset=*/false, /*initially_signaled=*/false);
    const qx::Closure nothing = qx::Bind([] {});
    for (auto _ : state) {
      // Holds up its sequence, so the tasks posted next under the same token must stay queued.
      pool->PostSequencedWorkerTask(token, FROM_HERE, qx::Bind([&] { passed.Wait(); }));
      for (int i = 0; i < count; ++i) pool->PostSequencedWorkerTask(token, FROM_HERE, nothing);
      for (int i = 0; i < count; ++i) pool->PostWorkerTask(FROM_HERE, nothing);
      pool->PostWorkerTask(FROM_HERE, qx::Bind([&] { passed.Signal(); }));
      pool->FlushForTesting();
    }
    pool->Shutdown();
  };
}

const qxbench::Comparison kBlockedSequence("threading/pool_blocked_sequence_x10", 15,
                                           PassBlockedSequence(100'000),
                                           PassBlockedSequence(10'000));

}  // namespace
