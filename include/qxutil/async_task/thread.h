#pragma once

#include <atomic>
#include <cstddef>
#include <string>

#include "qxutil/async_task/lock.h"
#include "qxutil/async_task/message_loop.h"
#include "qxutil/async_task/message_loop_proxy.h"
#include "qxutil/async_task/ref_counted.h"
#include "qxutil/async_task/task.h"
#include "qxutil/base/export.h"
#include "qxutil/base/scoped_resource.h"
#include "qxutil/base/windows.h"

namespace async_task {

/// What a new thread runs.
class ThreadDelegate {
 public:
  virtual ~ThreadDelegate() = default;

  virtual void ThreadMain() = 0;
};

/// Calls Quit() on the loop of the thread that runs it.
class QX_API ThreadQuitTask : public Task {
 public:
  void Run() override;
};

/// A thread that runs a MessageLoop. One owning thread starts and stops it; any thread may use the
/// accessors. A subclass that overrides the hooks must call Stop() in its own destructor.
class QX_API Thread : public ThreadDelegate {
 public:
  struct Options {
    MessageLoop::Type message_loop_type = MessageLoop::TYPE_DEFAULT;
    size_t stack_size = 0;  ///< The bytes to reserve; 0 for the program's default.
  };

  /// Copies `name`, which must not be null. Nothing starts yet.
  explicit Thread(const char* name);

  /// Calls Stop().
  ~Thread() override;

  /// Start the thread, and return once its loop exists and Init() has run. False if it cannot be
  /// created, or has been started and not stopped.
  bool Start();
  bool StartWithOptions(const Options& options);

  /// StopSoon(), then waits for the thread to end, after which it may be started again. It does
  /// nothing if the thread is not started. Called on the thread itself, it is reported (DCHECK),
  /// and waits for ever.
  void Stop();

  /// Has the loop quit when it is next idle, even if it refuses posts.
  void StopSoon();

  /// True while the thread has an id: from the start until after the last hook.
  bool IsRunning() const { return thread_id_ != 0; }

  /// True from a successful start, and from StopSoon(), until Stop() returns.
  bool thread_was_started() const { return started_; }
  bool thread_is_stopping() const { return stopping_; }

  /// The id is 0 unless the thread is running. The handle, which only the owner may ask for, is
  /// null unless it is started, and stays this object's.
  DWORD thread_id() const { return thread_id_; }
  HANDLE thread_handle() const { return thread_.Get(); }
  const std::string& thread_name() const { return name_; }

  /// The loop and its proxy, from before Init() until after CleanUp(); otherwise null. Only the
  /// proxy is safe to use while the thread may be ending.
  MessageLoop* message_loop() const;
  scoped_refptr<MessageLoopProxy> message_loop_proxy() const;

  /// Runs `delegate`, which must outlive it, on a plain new thread, and stores the handle for
  /// Join(). `stack_size` is as in Options. False, and the handle is null, on failure.
  static bool Create(size_t stack_size, ThreadDelegate* delegate, HANDLE* thread_handle);

  /// Waits for a thread to end and closes the handle. If the wait fails, it terminates the thread.
  static void Join(HANDLE thread_handle);

  /// Gives the calling thread a name in an attached debugger.
  static void SetName(const char* name);

 protected:
  /// Hooks that run on the new thread, in this order. By default Run() runs the loop, and the
  /// others do nothing.
  virtual void Init() {}
  virtual void Run(MessageLoop* message_loop);
  virtual void CleanUp() {}
  virtual void CleanUpAfterMessageLoopDestruction() {}

 private:
  struct StartupData;

  void ThreadMain() override;
  void Publish(MessageLoop* loop, scoped_refptr<MessageLoopProxy> proxy);

  std::atomic<bool> started_ = false;
  std::atomic<bool> stopping_ = false;
  StartupData* startup_data_ = nullptr;
  qx::ScopedKernelHandle thread_;
  mutable Lock loop_lock_;  // Guards the next two, which the thread clears as it ends.
  MessageLoop* message_loop_ = nullptr;
  scoped_refptr<MessageLoopProxy> message_loop_proxy_;
  std::atomic<DWORD> thread_id_ = 0;
  const std::string name_;
};

}  // namespace async_task
