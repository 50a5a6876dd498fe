#include "qxutil/threading/task_runner.h"

#include "loop_runtime.h"
#include "qxutil/threading/run_loop.h"
#include "qxutil/threading/thread.h"
#include "qxutil/threading/thread_task_runner_handle.h"

namespace qxtest {
namespace {

using TaskRunner = LoopFixture<Main>;

TEST_F(TaskRunner, ProxyOutlivesItsLoopAndThenRefuses) {
  qx::scoped_refptr<qx::MessageLoopProxy> proxy;
  {
    Loop loop;
    proxy = qx::MessageLoopProxy::current();
    EXPECT_EQ(qx::ThreadTaskRunnerHandle::Current().get(), proxy.get());
    EXPECT_TRUE(proxy->BelongsToCurrentThread());
    OnThreads(1, [&](int) {
      EXPECT_FALSE(proxy->BelongsToCurrentThread());
      EXPECT_TRUE(proxy->PostTask(FROM_HERE, qx::Bind(Note("a"))));
    });
    loop.RunUntilIdle();
  }
  EXPECT_FALSE(proxy->BelongsToCurrentThread());
  EXPECT_FALSE(proxy->PostTask(FROM_HERE, qx::Bind(NoteWithEnd("b"))));
  EXPECT_EQ(trace_, "a~b");
  EXPECT_FALSE(qx::MessageLoopProxy::current());
  EXPECT_FALSE(qx::ThreadTaskRunnerHandle::Current());
  EXPECT_EQ(log_.TakeMessages(), "Check failed: current. ");
}

TEST_F(TaskRunner, ReplyFollowsOnTheCallersThreadAfterTheTaskIsReleasedThere) {
  Loop loop;
  qx::Thread worker("worker");
  ASSERT_TRUE(worker.Start());
  const auto note_place = [&](const char* what) {
    trace_ += what + std::string(Loop::current() == &loop ? " here, " : " there, ");
  };
  qx::RunLoop run;
  ASSERT_TRUE(worker.message_loop_proxy()->PostTaskAndReply(
      FROM_HERE,
      qx::Bind([&, end = std::shared_ptr<void>(nullptr, [&](void*) { note_place("release"); })] {
        note_place("task");
      }),
      qx::Bind([&] {
        note_place("reply");
        run.Quit();
      })));
  run.Run();
  EXPECT_EQ(trace_, "task there, release here, reply here, ");
}

TEST_F(TaskRunner, PostTaskAndReplyNeedsBothEnds) {
  const qx::scoped_refptr<qx::MessageLoopProxy> gone = Loop().message_loop_proxy();
  qx::Thread worker("worker");
  ASSERT_TRUE(worker.Start());
  const TaskCounter counter;
  EXPECT_FALSE(worker.message_loop_proxy()->PostTaskAndReply(FROM_HERE, counter.NewTask(),
                                                             counter.NewTask()));
  EXPECT_TRUE(log_.TakeMessages().starts_with("Check failed: origin_loop. "));
  const Loop loop;
  EXPECT_FALSE(gone->PostTaskAndReply(FROM_HERE, counter.NewTask(), counter.NewTask()));
  EXPECT_EQ(counter.runs(), 0);
  EXPECT_TRUE(counter.AllReleased());
}

}  // namespace
}  // namespace qxtest
