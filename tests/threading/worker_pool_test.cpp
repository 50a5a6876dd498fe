#include "qxutil/threading/worker_pool.h"

#include "qxutil/threading/message_loop.h"
#include "qxutil/threading/run_loop.h"
#include "support/thread_fixture.h"

namespace {

using WorkerPool = qxtest::ThreadFixture;

TEST_F(WorkerPool, RunsTheTaskOnThePoolAndTheReplyHere) {
  qx::MessageLoop loop;
  for (const bool slow : {false, true}) {
    bool ran_on_pool = false;
    qx::RunLoop run_loop;
    ASSERT_TRUE(qx::WorkerPool::PostTaskAndReply(
        FROM_HERE, qx::Bind([&] { ran_on_pool = qx::WorkerPool::RunsTasksOnCurrentThread(); }),
        run_loop.QuitClosure(), slow));
    run_loop.Run();
    EXPECT_TRUE(ran_on_pool);
    EXPECT_FALSE(qx::WorkerPool::RunsTasksOnCurrentThread());
  }
}

TEST_F(WorkerPool, RunnerIgnoresADelay) {
  qxtest::Flag ran;
  ASSERT_TRUE(qx::WorkerPool::GetTaskRunner(false)->PostDelayedTask(FROM_HERE, ran.SignalClosure(),
                                                                    qx::TimeDelta::FromHours(1)));
  ran.Wait();
  EXPECT_TRUE(log_.TakeMessages().ends_with("does not support non-zero delays"));
}

TEST_F(WorkerPool, PassesSlownessOnAndReleasesWhatTheSystemRefuses) {
  static std::vector<ULONG> flags;
  const qxtest::ImportHook refusal(
      "QueueUserWorkItem", +[](LPTHREAD_START_ROUTINE, void*, ULONG given) -> BOOL {
        flags.push_back(given);
        return FALSE;
      });
  qx::MessageLoop loop;
  const qxtest::TaskCounter tasks;
  for (const bool slow : {false, true}) {
    flags.clear();
    EXPECT_FALSE(qx::WorkerPool::GetTaskRunner(slow)->PostTask(FROM_HERE, tasks.NewTask()));
    EXPECT_FALSE(
        qx::WorkerPool::PostTaskAndReply(FROM_HERE, tasks.NewTask(), tasks.NewTask(), slow));
    EXPECT_EQ(flags, std::vector<ULONG>(2, slow ? WT_EXECUTELONGFUNCTION : WT_EXECUTEDEFAULT));
  }
  EXPECT_EQ(tasks.runs(), 0);
  EXPECT_TRUE(tasks.AllReleased());
}

TEST_F(WorkerPool, RefusesANullTask) {
  EXPECT_FALSE(qx::WorkerPool::PostTask(FROM_HERE, qx::Closure(), false));
  EXPECT_TRUE(log_.TakeMessages().starts_with("Check failed: !task.is_null(). "));
}

}  // namespace
