#include "qxutil/threading/platform_thread.h"

#include <functional>
#include <string>
#include <utility>

#include "qxutil/threading/simple_thread.h"
#include "support/thread_fixture.h"

namespace {

using qx::TimeDelta;
using qxtest::Flag;
using qxtest::ImportHook;
using PlatformThread = qxtest::ThreadFixture;
using SimpleThread = qxtest::ThreadFixture;

struct Body : qx::PlatformThread::Delegate {
  explicit Body(std::function<void()> work) : work(std::move(work)) {}
  void ThreadMain() override { work(); }

  std::function<void()> work;
};

TEST_F(PlatformThread, RunsWithItsOwnNameAndStackUntilJoined) {
  constexpr size_t kStackSize = 24 << 20;
  static constexpr char kName[] = "Named";
  qx::PlatformThreadId id = 0;
  Body body([&] {
    EXPECT_EQ(qx::PlatformThread::GetName(), nullptr);
    qx::PlatformThread::SetName(kName);
    EXPECT_EQ(static_cast<const void*>(qx::PlatformThread::GetName()), kName);

    ULONG_PTR low = 0;
    ULONG_PTR high = 0;
    ::GetCurrentThreadStackLimits(&low, &high);
    EXPECT_EQ(high - low, kStackSize);
    id = qx::PlatformThread::CurrentId();
  });

  qx::PlatformThread::SetName("Starter");
  qx::PlatformThreadHandle handle = nullptr;
  ASSERT_TRUE(qx::PlatformThread::Create(kStackSize, &body, &handle));
  const DWORD id_of_handle = ::GetThreadId(handle);
  qx::PlatformThread::Join(handle);

  EXPECT_EQ(id, id_of_handle);
  EXPECT_EQ(::GetThreadId(handle), 0u) << "The handle is still open";
  EXPECT_STREQ(qx::PlatformThread::GetName(), "Starter");
}

TEST_F(PlatformThread, RunsWithoutAHandle) {
  static Flag ran;
  static Body body([] { ran.Signal(); });
  ASSERT_TRUE(qx::PlatformThread::CreateNonJoinable(0, &body));
  ran.Wait();

  ran.Reset();
  ASSERT_TRUE(qx::PlatformThread::CreateWithPriority(0, &body, nullptr, qx::kThreadPriorityNormal));
  ran.Wait();
  EXPECT_EQ(log_.TakeMessages(), "Check failed: thread_handle. ");
}

TEST_F(PlatformThread, SetsOnlyTheTwoKnownPriorities) {
  Flag finish;
  Body body([&] { finish.Wait(); });
  qx::PlatformThreadHandle handle = nullptr;
  ASSERT_TRUE(
      qx::PlatformThread::CreateWithPriority(0, &body, &handle, qx::kThreadPriorityTimeCritical));
  EXPECT_EQ(::GetThreadPriority(handle), THREAD_PRIORITY_TIME_CRITICAL);
  qx::PlatformThread::SetThreadPriority(handle, static_cast<qx::ThreadPriority>(2));
  EXPECT_EQ(::GetThreadPriority(handle), THREAD_PRIORITY_TIME_CRITICAL);
  qx::PlatformThread::SetThreadPriority(handle, qx::kThreadPriorityNormal);
  EXPECT_EQ(::GetThreadPriority(handle), THREAD_PRIORITY_NORMAL);
  finish.Signal();
  qx::PlatformThread::Join(handle);
}

TEST_F(PlatformThread, FailedCreationLeavesTheHandleAndFailedJoinIsReported) {
  const ImportHook refusal = qxtest::RefuseThreads();
  Body body([] {});
  qx::PlatformThreadHandle handle = &body;
  EXPECT_FALSE(qx::PlatformThread::Create(0, &body, &handle));
  EXPECT_EQ(handle, &body);
  EXPECT_FALSE(qx::PlatformThread::CreateNonJoinable(0, &body));

  qx::PlatformThread::Join(nullptr);
  EXPECT_EQ(log_.TakeMessages(), "Check failed: thread_handle. \nCheck failed: false. ");
}

TEST_F(PlatformThread, SleepRoundsUpAndNeverWraps) {
  static DWORD slept;
  const ImportHook hook(
      "Sleep", +[](DWORD milliseconds) { slept = milliseconds; });
  const std::pair<TimeDelta, DWORD> kCases[] = {
      {TimeDelta::FromMicroseconds(1), 1},
      {TimeDelta::FromSeconds(-5), 0},
      {TimeDelta::FromMicroseconds(2001), 3},
      {TimeDelta::FromDays(50), INFINITE},
  };
  for (const auto& [duration, expected] : kCases) {
    qx::PlatformThread::Sleep(duration);
    EXPECT_EQ(slept, expected) << duration.InMicroseconds();
  }
}

TEST_F(PlatformThread, TellsOnlyADebuggerItsNameAndSurvivesOneThatPassesItOn) {
  static std::vector<ULONG_PTR> raised;
  const qx::ScopedResource<void*, ::RemoveVectoredExceptionHandler> debugger(
      ::AddVectoredExceptionHandler(TRUE, [](EXCEPTION_POINTERS* exception) -> LONG {
        const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
        raised.push_back(record.ExceptionCode);
        raised.insert(raised.end(), record.ExceptionInformation,
                      record.ExceptionInformation + record.NumberParameters);
        return EXCEPTION_CONTINUE_SEARCH;
      }));
  qx::PlatformThread::SetName("Unseen");

  const ImportHook attached(
      "IsDebuggerPresent", +[]() -> BOOL { return TRUE; });
  const char* const name = "Seen";
  qx::PlatformThread::SetName(name);

  constexpr ULONG_PTR kNamingException = 0x406D1388;
  constexpr ULONG_PTR kRecordType = 0x1000;
  EXPECT_EQ(raised,
            (std::vector<ULONG_PTR>{kNamingException, kRecordType,
                                    reinterpret_cast<ULONG_PTR>(name), ::GetCurrentThreadId()}));
}

struct NameTaker : qx::SimpleThread {
  NameTaker() : SimpleThread("P") {}
  void Run() override {
    names.push_back(qx::PlatformThread::GetName());
    id = ::GetCurrentThreadId();
  }

  std::vector<std::string> names;
  DWORD id = 0;
};

TEST_F(SimpleThread, RunsOnceUnderItsNameWhateverIsCalledOutOfOrder) {
  NameTaker thread;
  thread.Join();
  EXPECT_FALSE(thread.HasBeenJoined());
  thread.Start();
  EXPECT_TRUE(thread.HasBeenStarted());
  thread.Start();
  thread.Join();
  thread.Join();

  EXPECT_EQ(thread.names, std::vector{"P/" + std::to_string(thread.id)});
  EXPECT_EQ(log_.TakeMessages(),
            "Check failed: HasBeenStarted(). Tried to Join a never-started thread.\n"
            "Check failed: !HasBeenStarted(). Tried to Start a thread multiple times.\n"
            "Check failed: !HasBeenJoined(). Tried to Join a thread multiple times.");
}

TEST_F(SimpleThread, StartReturnsWhenNoThreadCanBeCreated) {
  {
    const ImportHook refusal = qxtest::RefuseThreads();
    NameTaker().Start();
  }
  // Start() has said why there is no thread, so only a thread never started is reported again.
  EXPECT_EQ(log_.TakeMessages(), "Check failed: success. ");
  { const NameTaker never_started; }
  EXPECT_EQ(log_.TakeMessages(),
            "Check failed: HasBeenStarted(). SimpleThread was never started.\n"
            "Check failed: HasBeenJoined(). SimpleThread destroyed without being Join()ed.");
}

}  // namespace
