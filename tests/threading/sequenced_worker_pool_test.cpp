#include "qxutil/threading/sequenced_worker_pool.h"

#include <array>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "qxutil/threading/message_loop.h"
#include "qxutil/threading/platform_thread.h"
#include "support/thread_fixture.h"

namespace {

using qxtest::Flag;
using qxtest::TaskCounter;
using Pool = qx::SequencedWorkerPool;

constexpr auto kContinue = Pool::WORKER_SHUTDOWN_CONTINUE;
constexpr auto kSkip = Pool::WORKER_SHUTDOWN_SKIP;
constexpr auto kBlock = Pool::WORKER_SHUTDOWN_BLOCK;

// Keeps a worker busy until it is let go.
struct Blocker {
  qx::Closure Task() {
    return qx::Bind([this] {
      name = qx::PlatformThread::GetName();
      thread.Set(::OpenThread(THREAD_ALL_ACCESS, FALSE, ::GetCurrentThreadId()));
      entered.Signal();
      let_go.Wait();
      finished = true;
    });
  }

  std::string name;
  qx::ScopedKernelHandle thread;
  Flag entered;
  Flag let_go;
  std::atomic<bool> finished = false;
};

class SequencedWorkerPool : public qxtest::ThreadFixture, private Pool::TestingObserver {
 protected:
  void CreatePool(size_t max_threads) { pool_ = NewPool(max_threads); }

  // A pool with no reference yet, which this fixture observes.
  Pool* NewPool(size_t max_threads) {
    destroyed_on_ = 0;
    return new Pool(max_threads, "P", this);
  }

  // Returns when the workers have been joined, whichever thread held the pool last.
  void DestroyPool() {
    pool_->Shutdown();
    pool_.reset();
    qxtest::YieldUntil([this] {
      loop_->RunUntilIdle();
      return destroyed_on_ != 0;
    });
  }

  std::optional<qx::MessageLoop> loop_{std::in_place};
  qx::scoped_refptr<Pool> pool_;
  std::function<void()> on_shutdown_wait_ = [] {};
  std::atomic<int> signals_ = 0;
  std::atomic<DWORD> destroyed_on_ = 0;

 private:
  void OnWorkSignalled() override { ++signals_; }
  void OnShutdownWaitStart() override { on_shutdown_wait_(); }
  void OnPoolCoreDestroyed() override { destroyed_on_ = ::GetCurrentThreadId(); }
};

TEST_F(SequencedWorkerPool, NumbersTokensAndRemembersNamedOnes) {
  CreatePool(1);
  EXPECT_EQ(pool_->GetSequenceToken().id(), 1);
  EXPECT_EQ(pool_->GetNamedSequenceToken("a").id(), 2);
  EXPECT_EQ(pool_->GetNamedSequenceToken("b").id(), 3);
  EXPECT_EQ(pool_->GetNamedSequenceToken("a").id(), 2);
  EXPECT_EQ(pool_->GetSequenceToken().id(), 4);
  pool_->FlushForTesting();
  pool_->SignalHasWorkForTesting();
  EXPECT_EQ(signals_, 1);
  DestroyPool();
}

TEST_F(SequencedWorkerPool, KeepsEachSequenceInOrderUnderContention) {
  constexpr int kPosters = 8;
  constexpr int kTasksEach = 2500;
  struct Sequence {
    std::atomic<bool> busy = false;
    std::array<int, kPosters> next_of_poster = {};
  };
  std::array<Sequence, 5> sequences;
  std::atomic<int> faults = 0;
  const auto step = [&](Sequence* sequence, int poster, int number) {
    if (sequence->busy.exchange(true)) ++faults;
    if (number % 50 == 0) std::this_thread::yield();
    if (sequence->next_of_poster[poster]++ != number) ++faults;
    sequence->busy = false;
  };

  CreatePool(4);
  const TaskCounter unsequenced;
  qxtest::OnThreads(kPosters, [&](int poster) {
    for (int number = 0; number < kTasksEach; ++number) {
      for (size_t i = 0; i < sequences.size(); ++i) {
        pool_->PostNamedSequencedWorkerTask(std::to_string(i), FROM_HERE,
                                            qx::Bind(step, &sequences[i], poster, number));
      }
      pool_->PostWorkerTask(FROM_HERE, unsequenced.NewTask());
    }
  });
  pool_->FlushForTesting();

  EXPECT_EQ(faults, 0);
  EXPECT_EQ(unsequenced.runs(), kPosters * kTasksEach);
  for (const Sequence& sequence : sequences) {
    for (const int next : sequence.next_of_poster) EXPECT_EQ(next, kTasksEach);
  }
  DestroyPool();
}

TEST_F(SequencedWorkerPool, TakesTheOldestTaskWhoseSequenceIsFree) {
  CreatePool(0);  // Counts as 1.
  Blocker blocker;
  pool_->PostNamedSequencedWorkerTask("a", FROM_HERE, blocker.Task());
  const std::string kPosted = "a-abba-b";
  std::string ran;
  for (const char name : kPosted) {
    const auto token = name == '-' ? Pool::SequenceToken() : pool_->GetNamedSequenceToken({name});
    pool_->PostSequencedWorkerTask(token, FROM_HERE, qx::Bind([&ran, name] { ran += name; }));
  }
  blocker.let_go.Signal();
  DestroyPool();
  EXPECT_EQ(ran, kPosted);
}

TEST_F(SequencedWorkerPool, AddsNumberedWorkersForRunnableTasksUpToItsMaximum) {
  CreatePool(3);
  std::array<Blocker, 3> blockers;
  const TaskCounter held_back;
  pool_->PostNamedSequencedWorkerTask("long", FROM_HERE, blockers[0].Task());
  pool_->PostNamedSequencedWorkerTask("long", FROM_HERE, held_back.NewTask());
  pool_->PostWorkerTask(FROM_HERE, blockers[1].Task());
  pool_->PostWorkerTask(FROM_HERE, blockers[2].Task());

  std::set<std::string> prefixes;
  for (Blocker& blocker : blockers) {
    blocker.entered.Wait();
    const std::string suffix = "/" + std::to_string(::GetThreadId(blocker.thread.Get()));
    EXPECT_TRUE(blocker.name.ends_with(suffix)) << blocker.name;
    prefixes.insert(blocker.name.substr(0, blocker.name.find('/')));
  }
  EXPECT_EQ(prefixes, (std::set<std::string>{"PWorker1", "PWorker2", "PWorker3"}));
  {
    // An attempt at a fourth worker would be reported.
    const qxtest::ImportHook refusal = qxtest::RefuseThreads();
    pool_->PostWorkerTask(FROM_HERE, held_back.NewTask());
  }
  EXPECT_EQ(held_back.runs(), 0);

  for (Blocker& blocker : blockers) blocker.let_go.Signal();
  DestroyPool();
  EXPECT_EQ(held_back.runs(), 2);
}

TEST_F(SequencedWorkerPool, ShutdownHonoursTheBehaviourOfRunningAndPendingTasks) {
  const struct {
    Pool::WorkerShutdown running;
    Pool::WorkerShutdown pending;
    bool waits;
    int pending_runs;
  } kCases[] = {
      {kContinue, kContinue, false, 0}, {kContinue, kSkip, false, 0}, {kContinue, kBlock, true, 2},
      {kSkip, kSkip, true, 0},          {kBlock, kContinue, true, 0}, {kBlock, kBlock, true, 2},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(testing::Message() << "running " << row.running << ", pending " << row.pending);
    CreatePool(1);
    Blocker blocker;
    const TaskCounter pending;
    const auto token = pool_->GetSequenceToken();
    pool_->PostSequencedWorkerTaskWithShutdownBehavior(token, FROM_HERE, blocker.Task(),
                                                       row.running);
    blocker.entered.Wait();
    pool_->GetSequencedTaskRunnerWithShutdownBehavior(token, row.pending)
        ->PostTask(FROM_HERE, pending.NewTask());
    pool_->GetTaskRunnerWithShutdownBehavior(row.pending)->PostTask(FROM_HERE, pending.NewTask());

    on_shutdown_wait_ = [&] {
      EXPECT_FALSE(pool_->PostWorkerTask(FROM_HERE, pending.NewTask()));
      blocker.let_go.Signal();
    };
    pool_->Shutdown();
    EXPECT_EQ(blocker.finished, row.waits);
    EXPECT_EQ(pending.runs(), row.pending_runs);

    blocker.let_go.Signal();
    pool_->FlushForTesting();
    EXPECT_EQ(pending.runs(), row.pending_runs);
    EXPECT_TRUE(pending.AllReleased());
    DestroyPool();
  }
}

TEST_F(SequencedWorkerPool, DiscardedTaskMayPostAndDoesNotHoldUpItsSequence) {
  CreatePool(1);
  Blocker blocker;
  const TaskCounter tasks;
  int refusals = 0;
  const auto token = pool_->GetSequenceToken();
  const auto post_discarded = [&] {
    const auto post_again = [&](void*) {
      refusals += !pool_->PostTask(FROM_HERE, tasks.NewTask());
    };
    pool_->PostSequencedWorkerTaskWithShutdownBehavior(
        token, FROM_HERE,
        qx::Bind([state = std::shared_ptr<void>(nullptr, post_again)] { ADD_FAILURE(); }), kSkip);
  };
  pool_->PostSequencedWorkerTask(token, FROM_HERE, blocker.Task());
  post_discarded();
  pool_->PostSequencedWorkerTask(token, FROM_HERE, tasks.NewTask());
  post_discarded();

  on_shutdown_wait_ = [&] { blocker.let_go.Signal(); };
  pool_->Shutdown();
  pool_->FlushForTesting();
  EXPECT_EQ(tasks.runs(), 1);
  EXPECT_EQ(refusals, 2);
  DestroyPool();
}

TEST_F(SequencedWorkerPool, RunnersKnowTheirThreadsAndIgnoreDelays) {
  CreatePool(2);
  {
    const auto any = pool_->GetTaskRunnerWithShutdownBehavior(kBlock);
    const auto first = pool_->GetSequencedTaskRunner(pool_->GetSequenceToken());
    const auto second = pool_->GetSequencedTaskRunner(pool_->GetSequenceToken());
    const std::pair<qx::TaskRunner*, std::string> kCases[] = {
        {pool_.get(), "1100"}, {any.get(), "1100"}, {first.get(), "1110"}, {second.get(), "1101"}};
    std::string answers;
    const qx::Closure ask = qx::Bind([&] {
      answers.clear();
      for (const auto& row : kCases) answers += row.first->RunsTasksOnCurrentThread() ? '1' : '0';
    });

    for (const auto& [runner, expected] : kCases) {
      EXPECT_TRUE(runner->PostDelayedTask(FROM_HERE, ask, qx::TimeDelta::FromHours(1)));
      pool_->FlushForTesting();
      EXPECT_EQ(answers, expected);
      EXPECT_NE(log_.TakeMessages().find("delay.InMillisecondsRoundedUp() == 0"),
                std::string::npos);
    }
    ask.Run();
    EXPECT_EQ(answers, "0000");
  }
  EXPECT_FALSE(pool_->PostTask(FROM_HERE, qx::Closure()));
  EXPECT_TRUE(log_.TakeMessages().starts_with("Check failed: !task.is_null(). "));
  DestroyPool();
}

TEST_F(SequencedWorkerPool, TriesAgainAfterAWorkerCouldNotBeCreated) {
  enum Retry { kByPosting, kByShutdown, kInVain };
  for (const Retry retry : {kByPosting, kByShutdown, kInVain}) {
    SCOPED_TRACE(retry);
    CreatePool(1);
    const TaskCounter tasks;
    {
      const qxtest::ImportHook refusal = qxtest::RefuseThreads();
      EXPECT_TRUE(pool_->PostWorkerTask(FROM_HERE, tasks.NewTask()));
      if (retry == kInVain) pool_->Shutdown();
    }
    // Shutdown tries once more, in vain here. Each worker that could not start is reported once.
    EXPECT_EQ(log_.TakeMessages(), retry == kInVain
                                       ? "Check failed: success. \nCheck failed: success. "
                                       : "Check failed: success. ");
    if (retry == kByPosting) {
      pool_->PostWorkerTask(FROM_HERE, qx::Bind([] {}));
      pool_->FlushForTesting();
    }
    DestroyPool();
    EXPECT_EQ(tasks.runs(), retry == kInVain ? 0 : 1);
    EXPECT_TRUE(tasks.AllReleased());
  }
}

TEST_F(SequencedWorkerPool, WorkerThatCannotStartLetsGoOfThePoolOutsideItsLock) {
  // Counts the locks that the DLL deletes while the deleting thread holds them.
  static int deleted_while_held;
  const qxtest::ImportHook deletion(
      "DeleteCriticalSection", +[](CRITICAL_SECTION* section) {
        deleted_while_held += section->RecursionCount > 0 &&
                              HandleToULong(section->OwningThread) == ::GetCurrentThreadId();
        ::DeleteCriticalSection(section);
      });
  const TaskCounter tasks;
  {
    const qxtest::ImportHook refusal = qxtest::RefuseThreads();
    // Nobody else holds the pool, so it goes with the worker, and goes unshut.
    NewPool(1)->PostWorkerTask(FROM_HERE, tasks.NewTask());
  }
  EXPECT_EQ(destroyed_on_, ::GetCurrentThreadId());
  EXPECT_EQ(deleted_while_held, 0);
  EXPECT_TRUE(tasks.AllReleased());
  EXPECT_EQ(log_.TakeMessages(), "Check failed: success. \nCheck failed: shutdown_called_. ");
}

TEST_F(SequencedWorkerPool, LastReleaseOnAWorkerLeavesDeletionToTheCreatingLoopIfAny) {
  for (const bool has_loop : {true, false}) {
    SCOPED_TRACE(has_loop);
    if (!has_loop) loop_.reset();
    CreatePool(1);
    Blocker blocker;
    pool_->PostWorkerTaskWithShutdownBehavior(FROM_HERE, blocker.Task(), kContinue);
    blocker.entered.Wait();
    pool_->Shutdown();
    pool_.reset();
    blocker.let_go.Signal();
    ::WaitForSingleObject(blocker.thread.Get(), INFINITE);
    EXPECT_EQ(destroyed_on_, 0u);

    if (has_loop) {
      loop_->RunUntilIdle();
      EXPECT_EQ(destroyed_on_, ::GetCurrentThreadId());
    }
  }
  EXPECT_EQ(log_.TakeMessages(),
            "Check failed: constructor_message_loop_->BelongsToCurrentThread(). \n"
            "Check failed: constructor_message_loop_.get(). ");
}

TEST_F(SequencedWorkerPool, ShutsDownHundredsOfTimesWhileOthersPostWithoutLosingOrLeakingTasks) {
  constexpr int kRounds = 200;
  constexpr int kMostTasksEach = 200;
  for (int round = 0; round < kRounds; ++round) {
    CreatePool(3);
    const std::array<TaskCounter, 3> tasks;  // By behaviour.
    std::array<int, 3> accepted = {};
    auto posters = qxtest::OnThreads(3, [&](int behaviour) {
      const auto runner = pool_->GetSequencedTaskRunnerWithShutdownBehavior(
          round % 2 ? pool_->GetNamedSequenceToken("shared") : Pool::SequenceToken(),
          static_cast<Pool::WorkerShutdown>(behaviour));
      while (accepted[behaviour] < kMostTasksEach &&
             runner->PostTask(FROM_HERE, tasks[behaviour].NewTask())) {
        ++accepted[behaviour];
      }
    });
    pool_->Shutdown();
    const int skip_runs = tasks[kSkip].runs();
    const int block_runs = tasks[kBlock].runs();
    posters.clear();
    DestroyPool();

    ASSERT_EQ(block_runs, accepted[kBlock]) << round;
    ASSERT_EQ(skip_runs, tasks[kSkip].runs()) << round;
    for (const TaskCounter& counter : tasks) ASSERT_TRUE(counter.AllReleased()) << round;
  }
}

}  // namespace
