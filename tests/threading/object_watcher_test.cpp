#include "qxutil/threading/object_watcher.h"

#include "loop_runtime.h"

namespace qxtest {
namespace {

class ObjectWatcher : public LoopFixture<Main>, public qx::win::ObjectWatcher::Delegate {
 protected:
  void OnSignaled(HANDLE object) override {
    trace_ += object == event_.handle() && Loop::current() ? "s" : "?";
    then_();
  }

  Flag event_;
  Work then_ = [] {};
  std::unique_ptr<qx::win::ObjectWatcher> watcher_ = std::make_unique<qx::win::ObjectWatcher>();
};

TEST_F(ObjectWatcher, DelegateMayWatchAgainAndDestroyTheWatcher) {
  Loop loop;
  then_ = [&] {
    if (trace_ == "s") {
      EXPECT_TRUE(watcher_->Watch(event_.handle(), this));
      return;
    }
    watcher_.reset();
    loop.Quit();
  };
  ASSERT_TRUE(watcher_->Watch(event_.handle(), this));
  Post(loop, [&] { event_.Signal(); });
  loop.Run();
  EXPECT_EQ(trace_, "ss");
}

TEST_F(ObjectWatcher, CancelDropsASignalThatIsAlreadyPosted) {
  Loop loop;
  event_.Signal();
  ASSERT_TRUE(watcher_->Watch(event_.handle(), this));
  YieldUntil([&] { return loop.QueryTaskCount() == 1; });
  EXPECT_TRUE(watcher_->Cancel());
  EXPECT_FALSE(watcher_->Cancel());
  loop.RunUntilIdle();
  EXPECT_EQ(trace_, "");
}

TEST_F(ObjectWatcher, EndOfTheLoopCancelsEvenAsTheSignalArrives) {
  for (int round = 0; round < 100; ++round) {
    event_.Reset();
    {
      const Loop loop;
      ASSERT_TRUE(watcher_->Watch(event_.handle(), this));
      if (round % 2) event_.Signal();
    }
    EXPECT_FALSE(watcher_->Cancel());
  }
  EXPECT_EQ(trace_, "");
}

TEST_F(ObjectWatcher, RefusesWhatItCannotWatch) {
  EXPECT_FALSE(watcher_->Watch(event_.handle(), this));
  EXPECT_EQ(log_.TakeMessages(), "Check failed: origin_loop_. ");
  const Loop loop;
  EXPECT_FALSE(watcher_->Watch(event_.handle(), nullptr));
  EXPECT_EQ(log_.TakeMessages(), "Check failed: delegate. ");
  {
    const ImportHook hook(
        "RegisterWaitForSingleObject", +[]() -> BOOL {
          ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
          return FALSE;
        });
    EXPECT_FALSE(watcher_->Watch(event_.handle(), this));
    EXPECT_EQ(log_.TakeMessages(), "Check failed: false. RegisterWaitForSingleObject failed: 8");
  }
  EXPECT_TRUE(watcher_->Watch(event_.handle(), this));
  EXPECT_FALSE(watcher_->Watch(event_.handle(), this));
  EXPECT_EQ(log_.TakeMessages(), "Check failed: false. Already watching an object");
}

}  // namespace
}  // namespace qxtest
