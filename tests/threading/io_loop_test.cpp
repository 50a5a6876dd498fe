#include "loop_runtime.h"

namespace qxtest {
namespace {

using IoLoop = LoopFixture<Main>;
using Context = qx::MessageLoopForIO::IOContext;

// Reads from a pipe of its own, and notes what came: the text, or the error.
struct Reader : qx::MessageLoopForIO::IOHandler {
  explicit Reader(std::string& notes) : trace(notes) {
    qx::MessageLoopForIO::current()->RegisterIOHandler(pipe.reader(), this);
  }

  void Begin() { pipe.BeginRead(&context.overlapped); }

  void HandleCompletion(Context* completed, DWORD bytes, DWORD error) override {
    EXPECT_EQ(completed, &context);
    trace += pipe.Received(bytes) + (error ? "error " + std::to_string(error) : "");
    then();
  }

  std::string& trace;
  Pipe pipe;
  Context context = {{}, this};
  Work then = [] {};
};

TEST_F(IoLoop, ReadsAndFailuresWakeTheLoopBetweenObserverCalls) {
  struct Observer : qx::MessageLoopForIO::IOObserver {
    void WillHandleIOEvent() override { *trace += "<"; }
    void DidHandleIOEvent() override { *trace += ">"; }
    std::string* trace;
  } observer;
  observer.trace = &trace_;
  qx::MessageLoopForIO loop;
  loop.AddIOObserver(&observer);
  Reader reader(trace_);
  reader.then = [&] { loop.Quit(); };
  for (const Work& act :
       {Work([&] { reader.pipe.Write("hello"); }), Work([&] { reader.pipe.Break(); })}) {
    reader.Begin();
    const std::jthread other_end(act);
    loop.Run();
    loop.RemoveIOObserver(&observer);
  }
  EXPECT_EQ(trace_, "<hello>error " + std::to_string(ERROR_BROKEN_PIPE));
}

TEST_F(IoLoop, FilteredWaitKeepsOtherCompletionsInOrder) {
  qx::MessageLoopForIO loop;
  Reader a(trace_), b(trace_), c(trace_), d(trace_);
  for (const auto& [reader, text] : {std::pair(&a, "a"), {&b, "b"}, {&c, "c"}, {&d, "d"}}) {
    reader->Begin();
    reader->pipe.Write(text);
    if (reader != &d) {
      EXPECT_TRUE(loop.WaitForIOCompletion(INFINITE, &c));
    }
  }
  EXPECT_EQ(trace_, "c");
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(loop.WaitForIOCompletion(INFINITE, nullptr));
  EXPECT_EQ(trace_, "cabd");
  EXPECT_FALSE(loop.WaitForIOCompletion(0, nullptr));
}

TEST_F(IoLoop, AbandonedContextIsFreedAndNotDelivered) {
  qx::MessageLoopForIO loop;
  Reader reader(trace_);
  auto* context = new Context{{}, &reader};
  reader.pipe.BeginRead(&context->overlapped);
  context->handler = nullptr;
  reader.pipe.Write("lost");

  static void* freed;
  const ImportHook operator_delete(
      "_ZdlPv", +[](void* memory) { freed = memory; });
  EXPECT_TRUE(loop.WaitForIOCompletion(INFINITE, nullptr));
  EXPECT_EQ(freed, context);
  EXPECT_EQ(trace_, "");
  delete context;
}

TEST_F(IoLoop, JobMessagesArriveWithoutAContext) {
  struct Handler : qx::MessageLoopForIO::IOHandler {
    void HandleCompletion(Context* value, DWORD message, DWORD) override {
      if (message == JOB_OBJECT_MSG_NEW_PROCESS) process_id = reinterpret_cast<uintptr_t>(value);
    }
    uintptr_t process_id = 0;
  } handler;
  qx::MessageLoopForIO loop;
  const qx::ScopedKernelHandle job(::CreateJobObjectW(nullptr, nullptr));
  ASSERT_TRUE(loop.RegisterJobObject(job.Get(), &handler));
  ASSERT_TRUE(::AssignProcessToJobObject(job.Get(), ::GetCurrentProcess()));
  EXPECT_TRUE(loop.WaitForIOCompletion(INFINITE, &handler));
  EXPECT_EQ(handler.process_id, ::GetCurrentProcessId());
}

TEST_F(IoLoop, RefusedRegistrationIsReported) {
  qx::MessageLoopForIO loop;
  Reader reader(trace_);
  const Flag no_file;
  EXPECT_FALSE(loop.RegisterJobObject(no_file.handle(), &reader));
  loop.RegisterIOHandler(no_file.handle(), &reader);
  EXPECT_TRUE(log_.TakeMessages().starts_with("Check failed: port. : "));
}

}  // namespace
}  // namespace qxtest
