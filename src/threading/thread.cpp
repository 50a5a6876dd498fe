#include "qxutil/threading/thread.h"

#include <utility>

#include "qxutil/base/location.h"
#include "qxutil/base/logging.h"
#include "threading/system_thread.h"

namespace qx {

struct Thread::StartupData {
  const Options& options;
  detail::StartHandshake handshake{};
};

Thread::Thread(const char* name) : name_(name) {}

Thread::~Thread() { Stop(); }

bool Thread::Start() { return StartWithOptions({}); }

bool Thread::StartWithOptions(const Options& options) {
  DCHECK_AS(!thread_was_started(), "!message_loop_");
  if (thread_was_started()) return false;

  StartupData startup{options};
  startup_data_ = &startup;
  startup.handshake.StartAndWait(
      options.stack_size, [this] { ThreadMain(); }, thread_);
  startup_data_ = nullptr;
  if (!thread_was_started()) return false;

  DCHECK(message_loop_);
  return true;
}

void Thread::Stop() {
  if (!thread_was_started()) return;

  StopSoon();
  // Let go only afterwards: the thread's last tasks may still ask for its handle.
  PlatformThread::Join(thread_.Get());
  static_cast<void>(thread_.Detach());
  DCHECK(!message_loop_);

  const AutoLock hold(lock_);
  stopping_ = false;
}

void Thread::StopSoon() {
  DCHECK_OP_AS(thread_id(), !=, PlatformThread::CurrentId(),
               "thread_id_ != PlatformThread::CurrentId()");

  const AutoLock hold(lock_);
  if (!message_loop() || std::exchange(stopping_, true)) return;
  const tracked_objects::Location here("qx::Thread::StopSoon", __FILE__, __LINE__,
                                       tracked_objects::GetProgramCounter());
  message_loop()->PostTask(here, MessageLoop::QuitWhenIdleClosure());
}

scoped_refptr<MessageLoopProxy> Thread::message_loop_proxy() const {
  const AutoLock hold(lock_);
  return message_loop() ? message_loop()->message_loop_proxy() : nullptr;
}

void Thread::Run(MessageLoop* message_loop) { message_loop->Run(); }

void Thread::set_message_loop(MessageLoop* message_loop) {
  const AutoLock hold(lock_);
  message_loop_ = message_loop;
}

void Thread::ThreadMain() {
  MessageLoop loop(startup_data_->options.message_loop_type);
  thread_id_ = PlatformThread::CurrentId();
  PlatformThread::SetName(name_.c_str());
  loop.set_thread_name(name_);
  set_message_loop(&loop);
  Init();

  running_ = true;
  startup_data_->handshake.Complete();
  Run(&loop);
  running_ = false;

  CleanUp();
  set_message_loop(nullptr);
}

}  // namespace qx
