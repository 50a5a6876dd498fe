/*
 * Runs the shared loop contract on the older loops, then tests what is particular to them: queue
 * order, nesting, observers, destruction, a host's own message loop, I/O completions and timer
 * requests. Most tests append marks to one trace string and compare it whole, so a wrong order
 * fails as surely as a missing call. Where Windows or the runtime library must fail or be watched,
 * an import is hooked for a limited scope.
 */
#include "qxutil/async_task/message_loop.h"

#include "older_runtime.h"
#include "support/loop_contract.h"

namespace qxtest {

INSTANTIATE_TYPED_TEST_SUITE_P(AsyncTask, LoopContract, Older);

namespace {

using async_task::MessageLoopForIO;
using async_task::MessageLoopForUI;
using OlderLoop = LoopFixture<Older>;

// Writes all three kinds of notification into one trace, so their order relative to the tasks
// shows. Both users declare it before the loop, which may call it until destroyed.
struct Spy : async_task::MessageLoop::DestructionObserver,
             async_task::MessageLoop::TaskObserver,
             MessageLoopForUI::Observer {
  explicit Spy(std::string& notes) : trace(notes) {}
  void WillDestroyCurrentMessageLoop() override { trace += "|"; }
  void WillRunTask() override { trace += "<"; }
  void DidRunTask() override { trace += ">"; }
  void WillProcessMessage(const MSG& message) override { trace += Mark(message, "["); }
  void DidProcessMessage(const MSG& message) override { trace += Mark(message, "]"); }
  static const char* Mark(const MSG& message, const char* mark) {
    // Other messages, such as the pump's own, leave no mark.
    return message.message == WM_APP ? mark : "";
  }
  std::string& trace;
};

TEST_F(OlderLoop, PriorityTasksPassOnlyTheIncomingQueue) {
  Loop loop;
  Post(loop, [&] {
    Post(loop, Note("d"), -5);
    loop.PostPriorityTask(NewTask(Note("c")));
    loop.PostPriorityTask(NewTask(Note("b")));
  });
  Post(loop, Note("a"));
  loop.RunAllPending();
  // When the first task runs, a has already left the incoming queue, so nothing passes it. Each
  // priority task goes to the front of that queue, c before d and then b before c. The negative
  // delay counts as none.
  EXPECT_EQ(trace_, "abcd");
}

TEST_F(OlderLoop, RefusedTaskStaysTheCallers) {
  Loop loop;
  loop.SetPostTaskAllowed(false);
  const std::unique_ptr<async_task::Task> task(NewTask(NoteWithEnd("a")));
  loop.PostTask(task.get());
  EXPECT_EQ(loop.QueryTaskCount(), 0u);
  loop.RunAllPending();
  // An empty trace rules out deletion as well as running, since deleting the task would leave ~a.
  EXPECT_EQ(trace_, "");
}

TEST_F(OlderLoop, NestedRunExecutesTasksUnlessForbidden) {
  Loop loop;
  const auto nest = [&] {
    trace_ += "(";
    loop.RunAllPending();
    trace_ += ")";
  };
  Post(loop, [&] {
    // Holds for this task only: the next one nests without allowing it again, and its inner run
    // executes a.
    loop.SetNestableTasksAllowed(false);
    nest();
  });
  Post(loop, nest);
  Post(loop, Note("a"));
  loop.RunAllPending();
  EXPECT_EQ(trace_, "()(a)");
}

TEST_F(OlderLoop, ObserversSurroundTasksAndMessagesOnce) {
  Spy spy(trace_);
  MessageLoopForUI loop;
  // Adding an observer twice must not double its marks.
  for (int i = 0; i < 2; ++i) {
    loop.AddTaskObserver(&spy);
    loop.AddObserver(&spy);
  }
  const TestWindow window([&](UINT) { trace_ += "m"; });
  window.Post(WM_APP);
  Post(loop, NoteWithEnd("a"));
  loop.RunAllPending();
  EXPECT_EQ(trace_, "[m]<a>~a");
}

TEST_F(OlderLoop, DestructionTellsObserversThenRunsWhatHasNoDelay) {
  Spy spy(trace_);
  {
    Loop loop;
    loop.AddDestructionObserver(&spy);
    Post(loop, NoteWithEnd("never"), INT64_MAX);
    Post(loop, [&] {
      // The nested run may not execute the non-nestable task and sets it aside. QuitNow then ends
      // Run before its turn comes, so it is still waiting at destruction.
      loop.RunAllPending();
      loop.QuitNow();
    });
    PostNonNestable(loop, NoteWithEnd("deferred"));
    loop.Run();
    Post(loop, NoteWithEnd("late"), 1);
    Post(loop, [&] { Post(loop, NoteWithEnd("chained")); });
  }
  // Observers come first, then the deferred task runs. Both delayed tasks are deleted without
  // running, even the one due after 1 ms, and a task posted during destruction still runs.
  EXPECT_EQ(trace_, "|deferred~deferred~never~latechained~chained");
}

TEST_F(OlderLoop, FirstLoopOfAThreadStaysCurrent) {
  {
    // A type that is not the UI one, so the typed current() below gives null although a loop is
    // current.
    Loop first(static_cast<Loop::Type>(7));
    { const MessageLoopForUI second; }
    EXPECT_EQ(Loop::current(), &first);
    EXPECT_EQ(MessageLoopForUI::current(), nullptr);
    Post(first, Note("a"));
    first.RunAllPending();
    EXPECT_EQ(trace_, "a");
  }
  EXPECT_EQ(Loop::current(), nullptr);
}

TEST_F(OlderLoop, HostsOwnLoopDrivesEachLoopInNoRunCallMode) {
  for (int round = 0; round < 2; ++round) {
    MessageLoopForUI loop;
    Post(loop, Note("a"));
    DispatchWaitingMessages();
    loop.SetNoRunCall();
    bool done = false;
    // Joined before the loop is destroyed, being declared after it. The last task sets done on the
    // loop's own thread.
    const std::jthread poster([&] {
      PostNonNestable(loop, Note("b"));
      Post(loop, Note("c"), 1);
      Post(
          loop, [&] { done = true; }, 30);
    });
    RunForeignLoop(done);
  }
  EXPECT_EQ(trace_, "abcabc");
}

TEST_F(OlderLoop, PumpThatOutlivesANoRunCallLoopNoLongerCallsIt) {
  // A page of its own, so that any later use of the loop faults.
  void* const memory =
      ::VirtualAlloc(nullptr, sizeof(MessageLoopForUI), MEM_COMMIT, PAGE_READWRITE);
  auto* const loop = new (memory) MessageLoopForUI;
  loop->SetNoRunCall();
  const qx::scoped_refptr<async_task::MessagePumpForUI> pump = loop->pump_ui();
  std::destroy_at(loop);
  ::VirtualFree(memory, 0, MEM_RELEASE);
  // At least one message must have been waiting, or the pump would have had no occasion to call
  // the loop.
  EXPECT_GE(DispatchWaitingMessages(), 1);
}

TEST_F(OlderLoop, PumpsOutAtMostTwentyPaintMessages) {
  MessageLoopForUI loop;
  static int paints;
  Post(loop, [&] {
    const qx::ScopedResource<HWND, ::DestroyWindow> window(
        ::CreateWindowExW(0, L"STATIC", nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 9, 9, nullptr,
                          nullptr, nullptr, nullptr));
    // Never validates the window, so Windows keeps producing WM_PAINT and only the pump's limit
    // ends the series.
    const WNDPROC never_validate = [](HWND self, UINT message, WPARAM wparam, LPARAM lparam) {
      if (message != WM_PAINT) return ::DefWindowProcW(self, message, wparam, lparam);
      ++paints;
      return LRESULT{0};
    };
    ::SetWindowLongPtrW(window.Get(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(never_validate));
    ::InvalidateRect(window.Get(), nullptr, FALSE);
    loop.pump_ui()->PumpOutPendingPaintMessages();
  });
  loop.RunAllPending();
  EXPECT_EQ(paints, 20);
}

TEST_F(OlderLoop, OverlappedReadsCompleteWithTheirOwnError) {
  struct Handler : MessageLoopForIO::IOHandler {
    void OnCompletion(OVERLAPPED* context, DWORD bytes, DWORD error) override {
      EXPECT_EQ(context, &overlapped);
      results.emplace_back(pipe.Received(bytes), error);
      Loop::current()->Quit();
    }
    Pipe pipe;
    OVERLAPPED overlapped = {};
    std::vector<std::pair<std::string, DWORD>> results;
  } handler;
  MessageLoopForIO loop;
  loop.RegisterIOHandler(handler.pipe.reader(), &handler);
  for (const bool fail : {false, true}) {
    handler.pipe.BeginRead(&handler.overlapped);
    const std::jthread other_end([&] { fail ? handler.pipe.Break() : handler.pipe.Write("hi"); });
    ::SetLastError(ERROR_ACCESS_DENIED);
    loop.Run();
  }
  EXPECT_EQ(handler.results, (decltype(handler.results){{"hi", 0}, {"", ERROR_BROKEN_PIPE}}));
}

TEST_F(OlderLoop, CompletionWithoutAHandlerFreesItsContext) {
  MessageLoopForIO loop;
  Pipe pipe;
  loop.RegisterIOHandler(pipe.reader(), nullptr);
  const auto context = std::make_unique<OVERLAPPED>();
  pipe.BeginRead(context.get());
  EXPECT_FALSE(loop.WaitForIOCompletion(0));
  pipe.Write("lost");

  // The hook only records the pointer, so the memory stays valid. It is declared after the context
  // and gone before the unique_ptr really deletes it.
  static void* freed;
  const ImportHook operator_delete(
      "_ZdlPv", +[](void* memory) { freed = memory; });
  EXPECT_TRUE(loop.WaitForIOCompletion(INFINITE));
  EXPECT_EQ(freed, context.get());
}

TEST_F(OlderLoop, FailedIoWakeUpIsTriedAgain) {
  const qx::scoped_refptr<async_task::MessagePumpForIO> pump = new async_task::MessagePumpForIO;
  {
    const ImportHook hook(
        "PostQueuedCompletionStatus", +[]() -> BOOL { return FALSE; });
    // Must not count as a pending wake-up, or the next call would post nothing. The two calls
    // after it share one completion.
    pump->ScheduleWork();
  }
  pump->ScheduleWork();
  pump->ScheduleWork();
  EXPECT_TRUE(pump->WaitForIOCompletion(0));
  EXPECT_FALSE(pump->WaitForIOCompletion(0));
}

TEST_F(OlderLoop, LeaseShowsRegardlessAndEachRequestIsGivenBack) {
  static int requests;
  const ImportHook begin(
      "timeBeginPeriod", +[](UINT) -> UINT { return ++requests, 0; });
  const ImportHook end(
      "timeEndPeriod", +[](UINT) -> UINT { return --requests, 0; });
  for (const bool enabled : {false, true}) {
    async_task::Time::EnableHighResolutionTimer(enabled);
    {
      Loop loop;
      Post(
          loop, [] {}, 31);
      EXPECT_TRUE(loop.high_resolution_timers_enabled());
      EXPECT_EQ(requests, enabled ? 1 : 0);
      // In the first round no request was made, so turning the setting on now must not make the
      // loop give one back, which would leave -1.
      async_task::Time::EnableHighResolutionTimer(true);
    }
    EXPECT_EQ(requests, 0);
  }
}

TEST_F(OlderLoop, TaskQueueRunsWhatItHeldAndDeletesTheRest) {
  {
    async_task::TaskQueue queue;
    queue.Push(NewTask(NoteWithEnd("a")));
    queue.Push(nullptr);
    queue.Push(NewTask([&] { queue.Push(NewTask(NoteWithEnd("c"))); }));
    queue.Push(NewTask(Note("b")));
    queue.Run();
    // The task pushed during the run waits for another one; the queue's destructor deletes it,
    // hence ~c without c.
    EXPECT_FALSE(queue.IsEmpty());
  }
  EXPECT_EQ(trace_, "a~ab~c");
}

}  // namespace
}  // namespace qxtest
