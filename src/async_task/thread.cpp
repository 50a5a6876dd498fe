#include "qxutil/async_task/thread.h"

#include "qxutil/base/logging.h"
#include "threading/system_thread.h"

namespace async_task {
namespace {

// The caller is about to free what the thread uses, so it must not go on running.
void WaitOrTerminate(const qx::ScopedKernelHandle& thread) {
  constexpr auto kTerminatedExitCode = static_cast<DWORD>(-1);
  if (::WaitForSingleObject(thread.Get(), INFINITE) != WAIT_OBJECT_0) {
    ::TerminateThread(thread.Get(), kTerminatedExitCode);
  }
}

}  // namespace

struct Thread::StartupData {
  const Options& options;
  qx::detail::StartHandshake handshake = {};
};

void ThreadQuitTask::Run() {
  if (MessageLoop* const loop = MessageLoop::current()) loop->Quit();
}

Thread::Thread(const char* name) : name_(name) {}

Thread::~Thread() { Stop(); }

bool Thread::Start() { return StartWithOptions(Options()); }

bool Thread::StartWithOptions(const Options& options) {
  if (started_) return false;
  StartupData startup = {options};
  startup_data_ = &startup;
  started_ = startup.handshake.StartAndWait(
      options.stack_size, [this] { ThreadMain(); }, thread_);
  startup_data_ = nullptr;
  return started_;
}

void Thread::Stop() {
  if (!started_) return;
  // A thread that waits for itself to end waits for ever.
  DCHECK_OP_AS(thread_id(), !=, ::GetCurrentThreadId(),
               "thread_id_ != PlatformThread::CurrentId()");
  StopSoon();
  // The thread's last tasks may still ask for its handle.
  WaitOrTerminate(thread_);
  thread_.Close();
  started_ = false;
  stopping_ = false;
}

void Thread::StopSoon() {
  const qx::AutoLock hold(loop_lock_);
  if (!message_loop_ || stopping_.exchange(true)) return;
  message_loop_->Enqueue(new ThreadQuitTask, 0, /*nestable=*/true, /*priority=*/false);
}

MessageLoop* Thread::message_loop() const {
  const qx::AutoLock hold(loop_lock_);
  return message_loop_;
}

scoped_refptr<MessageLoopProxy> Thread::message_loop_proxy() const {
  const qx::AutoLock hold(loop_lock_);
  return message_loop_proxy_;
}

bool Thread::Create(size_t stack_size, ThreadDelegate* delegate, HANDLE* thread_handle) {
  qx::ScopedKernelHandle thread =
      qx::detail::StartSystemThread(stack_size, [delegate] { delegate->ThreadMain(); });
  const bool created = thread.IsValid();
  if (thread_handle) *thread_handle = thread.Detach();
  return created;
}

void Thread::Join(HANDLE thread_handle) { WaitOrTerminate(qx::ScopedKernelHandle(thread_handle)); }

void Thread::SetName(const char* name) { qx::detail::NameThreadInDebugger(name); }

void Thread::Run(MessageLoop* message_loop) { message_loop->Run(); }

void Thread::ThreadMain() {
  {
    MessageLoop loop(startup_data_->options.message_loop_type);
    thread_id_ = ::GetCurrentThreadId();
    SetName(name_.c_str());
    loop.set_thread_name(name_);
    Publish(&loop, MessageLoopProxy::CreateForCurrentThread());
    Init();
    startup_data_->handshake.Complete();

    Run(&loop);
    CleanUp();
    Publish(nullptr, nullptr);
  }
  CleanUpAfterMessageLoopDestruction();
  thread_id_ = 0;
}

void Thread::Publish(MessageLoop* loop, scoped_refptr<MessageLoopProxy> proxy) {
  const qx::AutoLock hold(loop_lock_);
  message_loop_ = loop;
  message_loop_proxy_.swap(proxy);
}

}  // namespace async_task
