#include "qxutil/threading/timer.h"

#include <map>
#include <optional>

#include "qxutil/threading/message_loop.h"
#include "qxutil/threading/run_loop.h"
#include "qxutil/threading/thread_task_runner_handle.h"
#include "support/stopped_clock.h"
#include "support/thread_fixture.h"

namespace {

using qx::TimeTicks;
using qx::tracked_objects::Location;

constexpr bool kRetain = true;
constexpr bool kRelease = false;
constexpr bool kRepeating = true;
constexpr bool kOnce = false;

constexpr qx::TimeDelta Ms(int milliseconds) {
  return qx::TimeDelta::FromMilliseconds(milliseconds);
}

// Runs its tasks as the stopped clock is moved on.
class SteppedRunner : public qx::SingleThreadTaskRunner {
 public:
  bool PostDelayedTask(const Location&, const qx::Closure& task, qx::TimeDelta delay) override {
    ++posts;
    if (accepts) tasks.emplace(TimeTicks::Now() + delay, task);
    return accepts;
  }
  bool PostNonNestableDelayedTask(const Location&, const qx::Closure&, qx::TimeDelta) override {
    return false;
  }
  bool RunsTasksOnCurrentThread() const override { return true; }

  void Pass(int milliseconds) {
    for (int i = 0; i < milliseconds; ++i) {
      qxtest::StoppedClock::Advance(1);
      while (!tasks.empty() && tasks.begin()->first <= TimeTicks::Now()) {
        tasks.extract(tasks.begin()).mapped().Run();
      }
    }
  }

  std::multimap<TimeTicks, qx::Closure> tasks;
  int posts = 0;
  bool accepts = true;
};

class Timer : public qxtest::ThreadFixture {
 protected:
  // Notes the milliseconds since the case began.
  qx::Closure NoteTime() {
    return qx::Bind([this] { times_.push_back((TimeTicks::Now() - start_).InMilliseconds()); });
  }

  const qxtest::StoppedClock clock_;
  const TimeTicks start_ = TimeTicks::Now();
  const qx::scoped_refptr<SteppedRunner> runner_ = new SteppedRunner;
  std::optional<qx::ThreadTaskRunnerHandle> handle_{runner_};
  std::vector<int> times_;
};

TEST_F(Timer, OneShotFiresOnceAndIsStoppedByThen) {
  for (const bool retain : {kRetain, kRelease}) {
    qx::Timer timer(retain, kOnce);
    timer.Start(FROM_HERE, Ms(100), qx::Bind([&] {
                  NoteTime().Run();
                  EXPECT_FALSE(timer.IsRunning());
                }));
    EXPECT_TRUE(timer.IsRunning());
    EXPECT_EQ(timer.desired_run_time(), TimeTicks::Now() + Ms(100));
    runner_->Pass(300);
    EXPECT_EQ(timer.user_task().is_null(), !retain);
  }
  EXPECT_EQ(times_, (std::vector{100, 400}));
}

TEST_F(Timer, RepeatsUntilItsTaskDestroysIt) {
  std::optional<qx::Timer> timer;
  timer.emplace(FROM_HERE, Ms(30), qx::Bind([&] {
                  EXPECT_TRUE(timer->IsRunning());
                  if (times_.size() == 2) timer.reset();
                  NoteTime().Run();
                }),
                kRepeating);
  runner_->Pass(100);
  timer->Reset();
  runner_->Pass(200);
  EXPECT_EQ(times_, (std::vector{130, 160, 190}));
}

TEST_F(Timer, LaterDeadlineReusesThePostedTaskAndEarlierOneReplacesIt) {
  qx::Timer timer(kRetain, kOnce);
  timer.Start(FROM_HERE, Ms(100), NoteTime());
  for (int i = 0; i < 9; ++i) {
    runner_->Pass(10);
    if (i % 2 == 0) timer.Stop();
    timer.Reset();
  }
  EXPECT_EQ(runner_->posts, 1);
  runner_->Pass(210);

  timer.Reset();
  timer.Start(FROM_HERE, Ms(20), NoteTime());
  EXPECT_EQ(timer.GetCurrentDelay(), Ms(20));
  runner_->Pass(200);

  timer.Reset();
  timer.Stop();
  runner_->Pass(200);
  EXPECT_EQ(times_, (std::vector{190, 320}));
}

TEST_F(Timer, EndlessDelayDoesNotHoldUpALaterShortOne) {
  qx::Timer timer(kRetain, kOnce);
  timer.Start(FROM_HERE, qx::TimeDelta::FromMicroseconds(INT64_MAX), NoteTime());
  EXPECT_GT(timer.desired_run_time(), TimeTicks::Now());
  timer.Start(FROM_HERE, Ms(10), NoteTime());
  EXPECT_EQ(runner_->posts, 2);
}

TEST_F(Timer, StopsWhenItCannotBeArmed) {
  qx::Timer timer(kRetain, kRepeating);
  timer.Start(FROM_HERE, Ms(10), NoteTime());
  timer.Start(FROM_HERE, Ms(10), qx::Closure());
  EXPECT_FALSE(timer.IsRunning());
  EXPECT_EQ(log_.TakeMessages(), "Check failed: !user_task_.is_null(). ");
  runner_->Pass(20);

  runner_->accepts = false;
  timer.Start(FROM_HERE, Ms(10), NoteTime());
  EXPECT_FALSE(timer.IsRunning());

  handle_.reset();
  timer.Reset();
  EXPECT_FALSE(timer.IsRunning());
  EXPECT_EQ(log_.TakeMessages(), "Check failed: current. ");
  EXPECT_TRUE(times_.empty());
}

TEST_F(Timer, MayBeOwnedByItsOwnTask) {
  // The page goes with the timer, so that any later use of it faults.
  const auto destroy = [](qx::Timer* timer) {
    timer->~Timer();
    ::VirtualFree(timer, 0, MEM_RELEASE);
  };
  enum Ending { kFired, kStopped, kTaskReplaced, kPostDropped };
  for (const Ending ending : {kFired, kStopped, kTaskReplaced, kPostDropped}) {
    void* const page = ::VirtualAlloc(nullptr, sizeof(qx::Timer), MEM_COMMIT, PAGE_READWRITE);
    auto* const timer = new (page) qx::Timer(kRelease, kOnce);
    std::shared_ptr<qx::Timer> owner(timer, destroy);
    const std::weak_ptr<qx::Timer> alive = owner;
    timer->Start(FROM_HERE, Ms(10), qx::Bind([owner = std::move(owner)] {}));

    if (ending == kFired) runner_->Pass(10);
    if (ending == kStopped) timer->Stop();
    if (ending == kTaskReplaced) timer->Start(FROM_HERE, Ms(10), NoteTime());
    if (ending == kPostDropped) runner_->tasks.clear();
    EXPECT_TRUE(alive.expired()) << ending;
    runner_->Pass(20);
  }
  EXPECT_TRUE(times_.empty());
}

using TimerOnALoop = qxtest::ThreadFixture;

TEST_F(TimerOnALoop, FiresNoEarlierThanItsDelayAndStopsWithTheLoop) {
  qx::Timer timer(kRetain, kRepeating);
  {
    qx::MessageLoop loop;
    qx::RunLoop run_loop;
    const TimeTicks start = TimeTicks::Now();
    timer.Start(FROM_HERE, Ms(40), run_loop.QuitClosure());
    run_loop.Run();
    EXPECT_GE(TimeTicks::Now() - start, Ms(40));
    EXPECT_TRUE(timer.IsRunning());
  }
  EXPECT_FALSE(timer.IsRunning());
}

}  // namespace
