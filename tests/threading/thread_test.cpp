#include "qxutil/threading/thread.h"

#include <string>

#include "support/thread_fixture.h"

namespace {

using qx::MessageLoop;
using qxtest::Flag;
using qxtest::TaskCounter;
using Thread = qxtest::ThreadFixture;

class TracedThread : public qx::Thread {
 public:
  TracedThread() : Thread("Traced") {}
  ~TracedThread() override { Stop(); }

  void Trace(const std::string& step) {
    EXPECT_EQ(::GetCurrentThreadId(), thread_id()) << step;
    EXPECT_EQ(::GetThreadId(thread_handle()), thread_id()) << step;
    EXPECT_EQ(MessageLoop::current(), message_loop()) << step;
    EXPECT_STREQ(qx::PlatformThread::GetName(), "Traced") << step;
    steps += step + (IsRunning() ? "+" : "-");
  }

  std::string steps;

 private:
  void Init() override { Trace("Init"); }
  void CleanUp() override { Trace("CleanUp"); }
};

TEST_F(Thread, RunsItsHooksAroundALoopOfEachTypeAndCanStartAgain) {
  TracedThread thread;
  thread.Stop();
  for (const auto type : {MessageLoop::TYPE_DEFAULT, MessageLoop::TYPE_UI, MessageLoop::TYPE_IO}) {
    SCOPED_TRACE(type);
    thread.steps.clear();
    ASSERT_TRUE(thread.StartWithOptions({.message_loop_type = type}));
    EXPECT_EQ(thread.steps, "Init-");
    EXPECT_TRUE(thread.IsRunning());
    EXPECT_EQ(thread.message_loop()->type(), type);
    EXPECT_EQ(thread.message_loop()->thread_name(), "Traced");

    thread.message_loop()->PostTask(FROM_HERE, qx::Bind([&] { thread.Trace("Task"); }));
    thread.Stop();
    thread.Stop();
    EXPECT_EQ(thread.steps, "Init-Task+CleanUp-");
    EXPECT_EQ(thread.message_loop(), nullptr);
    EXPECT_FALSE(thread.message_loop_proxy());
  }
}

TEST_F(Thread, StoppingRunsWhatIsRunnableAndDropsTheRest) {
  const TaskCounter runnable;
  const TaskCounter not_due;
  Flag go_on;
  {
    qx::Thread thread("Draining");
    ASSERT_TRUE(thread.Start());
    MessageLoop* const loop = thread.message_loop();
    loop->PostTask(FROM_HERE, qx::Bind([&] { go_on.Wait(); }));
    loop->PostDelayedTask(FROM_HERE, not_due.NewTask(), qx::TimeDelta::FromHours(1));
    thread.StopSoon();
    loop->PostTask(FROM_HERE, runnable.NewTask());
    go_on.Signal();
  }
  EXPECT_EQ(runnable.runs(), 1);
  EXPECT_EQ(not_due.runs(), 0);
  EXPECT_TRUE(not_due.AllReleased());
}

TEST_F(Thread, RefusesASecondStartUntilStoppedEvenIfItsLoopHasEnded) {
  qx::Thread thread("Once");
  ASSERT_TRUE(thread.Start());
  EXPECT_FALSE(thread.Start());
  thread.message_loop()->PostTask(FROM_HERE, MessageLoop::QuitClosure());
  ::WaitForSingleObject(thread.thread_handle(), INFINITE);
  EXPECT_FALSE(thread.IsRunning());
  EXPECT_FALSE(thread.Start());
  EXPECT_EQ(log_.TakeMessages(), "Check failed: !message_loop_. \nCheck failed: !message_loop_. ");

  thread.Stop();
  {
    const qxtest::ImportHook refusal = qxtest::RefuseThreads();
    EXPECT_FALSE(thread.Start());
  }
  EXPECT_TRUE(thread.Start());
}

TEST_F(Thread, StartsAndStopsHundredsOfTimesWhileOthersPostWithoutLeakingTasks) {
  constexpr int kRounds = 300;
  constexpr int kPosters = 3;
  constexpr int kTasksEach = 20;
  const TaskCounter tasks;
  qx::Thread thread("Restarted");
  for (int round = 0; round < kRounds; ++round) {
    ASSERT_TRUE(thread.StartWithOptions({static_cast<MessageLoop::Type>(round % 3)}));
    const auto posters = qxtest::OnThreads(kPosters, [&](int poster) {
      for (int i = 0; i < kTasksEach; ++i) {
        const auto proxy = thread.message_loop_proxy();
        if (!proxy) return;
        proxy->PostDelayedTask(FROM_HERE, tasks.NewTask(), qx::TimeDelta::FromSeconds(i % 2));

        // The loop may also be ending by itself when its owner asks it to.
        if (poster == 0 && round % 2) proxy->PostTask(FROM_HERE, MessageLoop::QuitClosure());
      }
    });
    thread.Stop();
  }
  EXPECT_GT(tasks.runs(), 0);
  EXPECT_TRUE(tasks.AllReleased());
}

}  // namespace
