#include "qxutil/threading/message_loop.h"

#include "loop_runtime.h"
#include "qxutil/threading/message_pump_default.h"
#include "qxutil/threading/run_loop.h"
#include "support/loop_contract.h"
#include "support/stopped_clock.h"

namespace qxtest {

INSTANTIATE_TYPED_TEST_SUITE_P(Threading, LoopContract, Main);

namespace {

using MessageLoop = LoopFixture<Main>;
using RunLoop = LoopFixture<Main>;

struct Mourner : qx::MessageLoop::DestructionObserver {
  explicit Mourner(Work on_end) : work(std::move(on_end)) {}
  void WillDestroyCurrentMessageLoop() override { work(); }
  Work work;
};

struct RecordingPump : qx::MessagePumpDefault {
  void ScheduleWork() override { ++wake_ups; }
  // Reads no clock, so that the test counts the loop's readings alone.
  void ScheduleDelayedWork(const qx::TimeTicks& time) override { times.push_back(time); }
  int wake_ups = 0;
  std::vector<qx::TimeTicks> times;
};

TEST(PendingTask, OrderSurvivesTheWrapOfSequenceNumbers) {
  const auto task = [](int64_t due, int32_t number) {
    qx::PendingTask pending(FROM_HERE, {}, qx::TimeTicks::FromInternalValue(due), true);
    pending.sequence_number = number;
    return pending;
  };
  EXPECT_TRUE(task(2, 0) < task(1, 5));
  EXPECT_TRUE(task(1, INT32_MIN) < task(1, INT32_MAX));
  EXPECT_FALSE(task(1, INT32_MAX) < task(1, INT32_MIN));
}

TEST_F(MessageLoop, PumpHearsOfTheFirstPostAndOfEachNewEarliestTime) {
  const StoppedClock clock;
  const qx::scoped_refptr<RecordingPump> pump = new RecordingPump;
  Loop loop(Loop::TYPE_DEFAULT, pump.get());
  const qx::Closure same = qx::Bind(Note("x"));
  for (const int ms : {100, 500, 100, 50}) {
    loop.PostDelayedTask(FROM_HERE, same, qx::TimeDelta::FromMilliseconds(ms));
  }
  loop.RunUntilIdle();
  EXPECT_EQ(pump->wake_ups, 1);
  const qx::TimeTicks now = qx::TimeTicks::Now();
  EXPECT_EQ(pump->times, (std::vector<qx::TimeTicks>{now + qx::TimeDelta::FromMilliseconds(100),
                                                     now + qx::TimeDelta::FromMilliseconds(50)}));

  clock.Advance(100);
  const int reads = clock.reads();
  loop.RunUntilIdle();
  EXPECT_EQ(trace_, "xxx");
  EXPECT_LE(clock.reads() - reads, 3) << "a backlog needs no reading for each task";
}

TEST_F(MessageLoop, NestedRunExecutesNothingUntilAllowed) {
  Loop loop;
  Post(loop, [&] {
    loop.RunUntilIdle();
    trace_ += "a";
  });
  Post(loop, Note("b"));
  loop.RunUntilIdle();
  EXPECT_EQ(trace_, "ab");
}

TEST_F(MessageLoop, TaskObserversSurroundEachTaskWithItsPostTime) {
  struct Observer : Loop::TaskObserver {
    void WillRunTask(qx::TimeTicks time) override { Add("<", time); }
    void DidRunTask(qx::TimeTicks time) override { Add(">", time); }
    void Add(const char* mark, qx::TimeTicks time) { *trace += time == posted ? mark : "?"; }
    std::string* trace;
    qx::TimeTicks posted;
  } observer;
  const StoppedClock clock;
  observer.trace = &trace_;
  observer.posted = qx::TimeTicks::Now();
  Loop loop;
  Post(loop, Note("a"));
  clock.Advance(5);
  loop.AddTaskObserver(&observer);
  loop.RunUntilIdle();
  loop.RemoveTaskObserver(&observer);
  Post(loop, Note("b"));
  loop.RunUntilIdle();
  EXPECT_EQ(trace_, "<a>b");
}

TEST_F(MessageLoop, DestructionDropsTasksThenTellsObservers) {
  Mourner mourner([&] {
    trace_ += "|";
    Post(*Loop::current(), NoteWithEnd("z"));
  });
  {
    Loop loop;
    loop.AddDestructionObserver(&mourner);
    Post(loop, NoteWithEnd("c"), 900'000);
    Post(loop, NoteWithEnd("b"), 100'000);
    Post(loop, NoteWithEnd("a"));
  }
  EXPECT_EQ(trace_, "~a~b~c|~z");
  EXPECT_EQ(Loop::current(), nullptr);
}

TEST_F(MessageLoop, DestructionGivesUpOnTasksThatKeepPosting) {
  int generations = 0;
  Work post_next;
  {
    Loop loop;
    post_next = [&] {
      ++generations;
      Post(loop, [end = std::shared_ptr<void>(nullptr, [&](void*) { post_next(); })] {});
    };
    post_next();
  }
  EXPECT_EQ(generations, 101);
  EXPECT_EQ(log_.TakeMessages(), "Check failed: !did_work. ");
}

TEST_F(MessageLoop, DeletesAndReleasesSoon) {
  struct Counted : qx::RefCountedThreadSafe<Counted> {
    Work work;
  };
  Loop loop;
  auto* counted = new Counted;
  counted->work = NoteWithEnd("r");
  counted->AddRef();
  loop.DeleteSoon(FROM_HERE, new Work(NoteWithEnd("d")));
  loop.ReleaseSoon(FROM_HERE, counted);
  EXPECT_EQ(trace_, "");
  loop.RunUntilIdle();
  EXPECT_EQ(trace_, "~d~r");
}

TEST_F(MessageLoop, MisuseIsReportedAndSurvived) {
  Loop loop(static_cast<Loop::Type>(7));
  EXPECT_EQ(log_.TakeMessages(), "Check failed: TYPE_DEFAULT == type_ (0 vs. 7)");
  loop.Quit();
  EXPECT_EQ(log_.TakeMessages(), "Check failed: false. Must be inside Run to call Quit");
  loop.PostTask(qx::tracked_objects::Location("f", "file", 3, nullptr), {});
  EXPECT_EQ(log_.TakeMessages(), "Check failed: !task.is_null(). f@file:3");
  Post(loop, Note("a"), -5);
  EXPECT_TRUE(log_.TakeMessages().ends_with("delay should not be negative"));
  loop.PostTask(FROM_HERE, Loop::QuitClosure());
  loop.Run();
  EXPECT_EQ(trace_, "a");
}

TEST_F(MessageLoop, ShortDelayLeasesTheFineTimerUntilALaterPost) {
  const StoppedClock clock;
  {
    Loop loop;
    Post(
        loop, [] {}, 5);
    EXPECT_FALSE(loop.high_resolution_timers_enabled()) << "the request was refused";
    qx::Time::EnableHighResolutionTimer(true);
    Post(
        loop, [] {}, 32);
    EXPECT_FALSE(loop.high_resolution_timers_enabled());
    Post(
        loop, [] {}, 31);
    clock.Advance(1000);
    Post(
        loop, [] {}, 1);
    clock.Advance(1);
    EXPECT_TRUE(loop.high_resolution_timers_enabled());
    Post(loop, [] {});
    EXPECT_FALSE(loop.high_resolution_timers_enabled());
    Post(
        loop, [] {}, 1);
    EXPECT_EQ(qx::Time::high_resolution_timer_activated_, 1);
  }
  EXPECT_EQ(qx::Time::high_resolution_timer_activated_, 0);
}

TEST_F(MessageLoop, HostsAllocatorMakesOnlyUiPumps) {
  qx::MessagePump* made = nullptr;
  qx::InitMessagePumpQtAllocator([&] { return made = new qx::MessagePumpDefault; });
  EXPECT_NE(Loop().pump(), nullptr);
  EXPECT_EQ(made, nullptr);
  {
    const Loop loop(Loop::TYPE_UI);
    EXPECT_EQ(loop.pump(), made);
  }
  qx::InitMessagePumpQtAllocator({});
  const Loop loop(Loop::TYPE_UI);
  EXPECT_TRUE(Main::FindPumpWindow());
}

TEST_F(MessageLoop, UiLoopsComeAndGoOnManyThreadsAndLeaveNoWindowClass) {
  OnThreads(4, [](int) {
    for (int i = 0; i < 10; ++i) Loop(Loop::TYPE_UI).RunUntilIdle();
  });
  WNDCLASSW info;
  EXPECT_FALSE(::GetClassInfoW(::GetModuleHandleW(nullptr), L"Qx_MessagePumpWindow", &info));
}

TEST_F(RunLoop, QuitBeforeOrAfterTheRunIsHarmless) {
  Loop loop;
  qx::Closure quit;
  Post(loop, Note("a"));
  {
    qx::RunLoop run;
    quit = run.QuitClosure();
    quit.Run();
    run.Run();
  }
  EXPECT_EQ(trace_, "");
  loop.PostTask(FROM_HERE, quit);
  Post(loop, Note("b"));
  qx::RunLoop().RunUntilIdle();
  EXPECT_EQ(trace_, "ab");
}

TEST_F(RunLoop, QuitOfTheOuterRunWaitsForTheInner) {
  ForEachPump([&](Loop& loop) {
    qx::RunLoop outer;
    qx::RunLoop inner;
    Post(loop, [&] {
      loop.SetNestableTasksAllowed(true);
      inner.Run();
    });
    loop.PostTask(FROM_HERE, outer.QuitClosure());
    Post(loop, [&] { trace_ += outer.running() && inner.running() ? "a" : "?"; });
    loop.PostTask(FROM_HERE, inner.QuitClosure());
    Post(loop, Note("too late"));
    outer.Run();
    EXPECT_EQ(trace_, "a");
    EXPECT_FALSE(outer.running() || loop.is_running());
  });
}

class ObserverList : public LoopFixture<Main> {
 protected:
  using List = qx::ObserverList<Mourner>;

  static void Tell(List& list) { list.Notify(&Mourner::WillDestroyCurrentMessageLoop); }

  Mourner b_{Note("b")};
  Mourner c_{Note("c")};
};

TEST_F(ObserverList, MayChangeWhileItIsNotified) {
  for (const auto& [mode, expected] : {std::pair(qx::NotificationMode::kAll, "c|c"),
                                       std::pair(qx::NotificationMode::kExistingOnly, "|c")}) {
    trace_.clear();
    List list(mode);
    Mourner a([&] {
      list.RemoveObserver(&a);
      list.RemoveObserver(&b_);
      list.AddObserver(&c_);
    });
    list.AddObserver(&a);
    list.AddObserver(&b_);
    Tell(list);
    trace_ += "|";
    list.AddObserver(&c_);
    EXPECT_EQ(log_.TakeMessages(), "Check failed: false. Observers can only be added once!");
    Tell(list);
    EXPECT_EQ(trace_, expected);
  }
}

TEST_F(ObserverList, MayBeDestroyedFromANestedNotification) {
  auto list = std::make_unique<List>();
  int depth = 0;
  Mourner a([&] { ++depth == 1 ? Tell(*list) : list.reset(); });
  list->AddObserver(&a);
  list->AddObserver(&b_);
  Tell(*list);
  EXPECT_EQ(trace_, "");
}

}  // namespace
}  // namespace qxtest
