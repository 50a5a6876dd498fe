#include "older_runtime.h"
#include "qxutil/async_task/async_task_timer.h"
#include "support/framework_log.h"

namespace qxtest {
namespace {

// Timers without a delay fire once for each DoWork(), so the cases need no clock.
class RepeatingTimer : public LoopFixture<Older> {
 protected:
  struct Callback : AsyncTaskTimer::Callback {
    explicit Callback(RepeatingTimer& owner) : test(owner) {}
    void OnTimerElapsed(int id) override {
      test.trace_ += std::to_string(id);
      test.then_();
    }
    RepeatingTimer& test;
  };

  void Step(int tasks) {
    while (tasks-- > 0) loop_->DoWork();
  }

  std::unique_ptr<Loop> loop_ = std::make_unique<Loop>();
  qx::scoped_refptr<AsyncTaskTimer> timer_ = new AsyncTaskTimer;
  std::shared_ptr<Callback> callback_ = std::make_shared<Callback>(*this);
  Work then_ = [] {};
};

TEST_F(RepeatingTimer, RepeatsWithItsDelayUntilTheCallbackKillsIt) {
  then_ = [&] {
    if (trace_.size() < 3) return;
    timer_->KillTimer(7);
    loop_->Quit();
  };
  const auto start = async_task::TimeTicks::Now();
  ASSERT_TRUE(timer_->SetTimer(7, callback_, 10));
  loop_->Run();
  EXPECT_GE((async_task::TimeTicks::Now() - start).InMilliseconds(), 30);
  EXPECT_EQ(trace_, "777");
  EXPECT_TRUE(timer_->IsEqual(1));
}

TEST_F(RepeatingTimer, SettingAnIdAgainNeverAddsAChain) {
  timer_->SetTimer(1, callback_, 0);
  timer_->SetTimer(1, callback_, 0);
  timer_->KillTimer(1);
  timer_->SetTimer(1, callback_, 0);
  timer_->SetTimer(2, callback_, 0);
  Step(6);
  then_ = [&] { timer_->SetTimer(trace_.back() - '0', callback_, 0); };
  Step(4);
  EXPECT_EQ(trace_, "12121212");
  EXPECT_TRUE(timer_->IsEqual(3));
}

TEST_F(RepeatingTimer, OutlivesItsClientUntilTheCallbackIsGone) {
  FrameworkLog log;
  timer_->SetTimer(4, callback_, 0);
  timer_.reset();
  Step(2);
  callback_.reset();
  loop_->RunAllPending();
  loop_.reset();
  EXPECT_EQ(trace_, "44");
  EXPECT_EQ(log.Take(),
            LogLines{"WARN AsyncTaskTimer::OnTimer|callback obj has been destroyed. timer_id=4"});
}

TEST_F(RepeatingTimer, RefusedPostsChangeNothingAndLeaveNoTask) {
  timer_->SetTimer(1, callback_, 0);
  loop_->SetPostTaskAllowed(false);
  EXPECT_FALSE(timer_->SetTimer(1, nullptr, 0));
  loop_->RunAllPending();
  EXPECT_EQ(trace_, "1");
  EXPECT_TRUE(timer_->IsEqual(1));
}

TEST_F(RepeatingTimer, EndOfTheLoopRevokesFiringsAndFreesTheirReferences) {
  FrameworkLog log;
  timer_->SetTimer(1, callback_, 0);
  timer_->SetTimer(2, callback_, 60'000);
  loop_.reset();
  EXPECT_FALSE(timer_->SetTimer(3, callback_, 0));
  EXPECT_EQ(trace_, "");
  EXPECT_TRUE(timer_->IsEqual(1));
  EXPECT_EQ(
      log.Take(),
      (LogLines{"INFO AsyncTaskTimer::WillDestroyCurrentMessageLoop|will destroy message loop",
                "WARN AsyncTaskTimer::SetTimer|message loop not set"}));
}

TEST(RunnableMethodFactory, RevokesOnlyEarlierMethodsAndSparesADestroyedObject) {
  struct Adder {
    void AddRef() { ++references; }
    void Release() { --references; }
    void Add(int value) { sum += value; }
    int references = 0;
    int sum = 0;
  } adder;
  using Task = std::unique_ptr<async_task::CancelableTask>;
  auto factory = std::make_unique<async_task::ScopedRunnableMethodFactory<Adder>>(&adder);
  const Task revoked(factory->NewMethod(&Adder::Add, 1));
  factory->RevokeMethods();
  const Task cancelled(factory->NewMethod(&Adder::Add, 2));
  Task live(factory->NewMethod(&Adder::Add, 4));
  cancelled->Cancel();
  for (auto* task : {revoked.get(), cancelled.get(), live.get()}) task->Run();
  EXPECT_EQ(adder.references, 2);
  factory.reset();
  live->Run();
  live.reset();
  EXPECT_EQ(adder.sum, 4);
  EXPECT_EQ(adder.references, 2);
}

}  // namespace
}  // namespace qxtest
