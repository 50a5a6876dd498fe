#include "qxutil/async_task/thread.h"

#include "older_runtime.h"
#include "qxutil/async_task/message_loop_proxy.h"

namespace qxtest {
namespace {

using async_task::MessageLoopProxy;
using async_task::Thread;
using OlderProxy = LoopFixture<Older>;
using OlderThread = LoopFixture<Older>;
using Proxy = qx::scoped_refptr<MessageLoopProxy>;

TEST_F(OlderProxy, DeletesTheTasksThatItCannotPost) {
  EXPECT_FALSE(MessageLoopProxy::CreateForCurrentThread()->PostTask(NewTask(NoteWithEnd("a"))));
  Proxy proxy;
  Proxy made_at_the_end;
  {
    Loop loop;
    proxy = MessageLoopProxy::CreateForCurrentThread();
    EXPECT_TRUE(proxy->BelongsToCurrentThread());
    EXPECT_TRUE(proxy->PostNonNestableTask(
        NewTask([&] { made_at_the_end = MessageLoopProxy::CreateForCurrentThread(); })));
    loop.SetPostTaskAllowed(false);
    EXPECT_FALSE(proxy->PostTask(NewTask(NoteWithEnd("b"))));
  }
  EXPECT_FALSE(proxy->BelongsToCurrentThread());
  EXPECT_FALSE(proxy->PostDelayedTask(NewTask(NoteWithEnd("c")), 1));
  EXPECT_FALSE(made_at_the_end->PostTask(NewTask(NoteWithEnd("d"))));
  EXPECT_EQ(trace_, "~a~b~c~d");
}

TEST_F(OlderProxy, IsDeletedOnItsLoopsThreadEvenIfPostsAreRefused) {
  Loop loop;
  loop.SetPostTaskAllowed(false);
  MessageLoopProxy::CreateForCurrentThread();
  EXPECT_EQ(loop.QueryTaskCount(), 0u);
  Proxy proxy = MessageLoopProxy::CreateForCurrentThread();
  OnThreads(1, [&](int) {
    EXPECT_FALSE(proxy->BelongsToCurrentThread());
    proxy.reset();
  });
  EXPECT_EQ(loop.QueryTaskCount(), 1u);
}

TEST_F(OlderThread, HooksSurroundTheLoopOnTheNewThread) {
  struct Hooked : Thread {
    explicit Hooked(std::string& notes) : Thread("hooked"), trace(notes) {}
    void Init() override { Add("init"); }
    void CleanUp() override { Add("clean"); }
    void CleanUpAfterMessageLoopDestruction() override { Add("after"); }
    void Add(const std::string& hook) {
      EXPECT_EQ(thread_id(), ::GetCurrentThreadId());
      EXPECT_EQ(message_loop(), Loop::current());
      trace += hook + (message_loop() ? "+ " : "- ");
    }
    std::string& trace;
  } thread(trace_);
  thread.Stop();
  ASSERT_TRUE(thread.StartWithOptions({.message_loop_type = Loop::TYPE_IO}));
  EXPECT_EQ(trace_, "init+ ");
  EXPECT_FALSE(thread.Start());
  EXPECT_TRUE(thread.IsRunning());
  EXPECT_EQ(::GetThreadId(thread.thread_handle()), thread.thread_id());
  EXPECT_EQ(thread.message_loop()->type(), Loop::TYPE_IO);
  EXPECT_EQ(thread.message_loop()->thread_name(), "hooked");

  EXPECT_TRUE(thread.message_loop_proxy()->PostTask(NewTask(Note("task "))));
  thread.message_loop()->SetPostTaskAllowed(false);
  thread.Stop();
  EXPECT_EQ(trace_, "init+ task clean+ after- ");
  EXPECT_FALSE(thread.IsRunning() || thread.thread_was_started() || thread.message_loop_proxy());
}

TEST_F(OlderThread, FailedStartLeavesItUnstarted) {
  Thread thread("refused");
  {
    const ImportHook hook = RefuseThreads();
    EXPECT_FALSE(thread.Start());
  }
  EXPECT_FALSE(thread.thread_was_started());
  EXPECT_TRUE(thread.Start());
}

TEST_F(OlderThread, PlainThreadIsJoinedOrElseTerminated) {
  struct Waiter : async_task::ThreadDelegate {
    void ThreadMain() override { ::WaitForSingleObject(go.handle(), INFINITE); }
    Flag go;
  } waiter;
  for (const bool wait_fails : {true, false}) {
    HANDLE thread = nullptr;
    ASSERT_TRUE(Thread::Create(0, &waiter, &thread));
    const qx::ScopedKernelHandle copy(
        ::OpenThread(THREAD_ALL_ACCESS, FALSE, ::GetThreadId(thread)));
    if (wait_fails) {
      static DWORD exit_code;
      const ImportHook wait(
          "WaitForSingleObject", +[]() -> DWORD { return WAIT_FAILED; });
      const ImportHook end(
          "TerminateThread", +[](HANDLE, DWORD code) { exit_code = code; });
      Thread::Join(thread);
      EXPECT_EQ(exit_code, 0xFFFFFFFF);
      waiter.go.Signal();
    } else {
      Thread::Join(thread);
    }
    EXPECT_EQ(::WaitForSingleObject(copy.Get(), wait_fails ? INFINITE : 0), WAIT_OBJECT_0);
  }
}

// It would wait for itself to end. Here the wait fails, so that the case can end.
TEST_F(OlderThread, StopFromItsOwnThreadIsReported) {
  Thread thread("self-stopping");
  ASSERT_TRUE(thread.Start());
  const qx::ScopedKernelHandle copy(::OpenThread(SYNCHRONIZE, FALSE, thread.thread_id()));
  thread.message_loop()->PostTask(NewTask([&] {
    const ImportHook wait(
        "WaitForSingleObject", +[]() -> DWORD { return WAIT_FAILED; });
    const ImportHook end(
        "TerminateThread", +[]() -> BOOL { return TRUE; });
    thread.Stop();
  }));
  EXPECT_EQ(::WaitForSingleObject(copy.Get(), INFINITE), WAIT_OBJECT_0);
  EXPECT_TRUE(
      log_.TakeMessages().starts_with("Check failed: thread_id_ != PlatformThread::CurrentId() ("));
}

TEST_F(OlderThread, RestartsWhileOthersPostNeitherHangNorLeak) {
  const auto bound = std::make_shared<int>();
  std::atomic<int> accepted = 0;
  std::atomic<int> runs = 0;
  Thread thread("restarted");
  for (int round = 0; round < 200; ++round) {
    ASSERT_TRUE(thread.StartWithOptions({.message_loop_type = Loop::Type(round % 3)}));
    const Proxy proxy = thread.message_loop_proxy();
    const auto posters = OnThreads(2, [&](int) {
      for (int i = 0; i < 15; ++i) accepted += proxy->PostTask(NewTask([&, bound] { ++runs; }));
    });
    // The loop may also be ending by itself when its owner asks it to.
    if (round % 2) proxy->PostTask(new async_task::ThreadQuitTask);
    thread.Stop();
  }
  EXPECT_EQ(runs, accepted);
  EXPECT_EQ(bound.use_count(), 1);
}

}  // namespace
}  // namespace qxtest
