#pragma once

#include <atomic>
#include <cstddef>
#include <string>

#include "qxutil/base/export.h"
#include "qxutil/base/lock.h"
#include "qxutil/base/ref_counted.h"
#include "qxutil/base/scoped_resource.h"
#include "qxutil/threading/message_loop.h"
#include "qxutil/threading/message_loop_proxy.h"
#include "qxutil/threading/platform_thread.h"

namespace qx {

/// A named thread that runs a message loop. One thread, its owner, starts, stops and destroys it.
///
///     qx::Thread disk("Disk");
///     if (disk.Start()) disk.message_loop()->PostTask(FROM_HERE, qx::Bind(&Save, path));
///
/// A subclass that overrides Run() or CleanUp() must call Stop() in its own destructor.
class QX_API Thread : public PlatformThread::Delegate {
 public:
  struct Options {
    MessageLoop::Type message_loop_type = MessageLoop::TYPE_DEFAULT;
    size_t stack_size = 0;  ///< In bytes; 0 is the program's default.
  };

  /// Copies the name and starts nothing.
  explicit Thread(const char* name);

  /// Calls Stop().
  ~Thread() override;

  /// Starts the thread, and returns once its loop exists and Init() has run. False if the thread
  /// cannot be created, or if it has been started and not yet stopped, which is also reported.
  bool Start();
  bool StartWithOptions(const Options& options);

  /// StopSoon(), then waits for the thread to end; it may then be started again. Does nothing if
  /// it is not started.
  void Stop();

  /// Asks the loop to quit once it has no task left to run, and returns at once. Delayed tasks that
  /// are not due by then never run. Any other thread may call it; Stop() is still needed.
  void StopSoon();

  /// The thread's loop; null before the start and once it has ended. The loop may go at any time
  /// after a request to quit, so threads that cannot rule that out post through the proxy.
  MessageLoop* message_loop() const { return message_loop_; }

  /// The loop's proxy, or null while there is no loop. Any thread may ask, and keep it.
  scoped_refptr<MessageLoopProxy> message_loop_proxy() const;

  const std::string& thread_name() const { return name_; }

  /// The handle, which stays this object's; null unless started.
  PlatformThreadHandle thread_handle() const { return thread_.Get(); }

  /// The id of the thread last started; 0 before the first.
  PlatformThreadId thread_id() const { return thread_id_; }

  /// True from the start until Run() returns. Any thread may ask.
  bool IsRunning() const { return running_; }

 protected:
  /// These are called in turn on the new thread, while its loop exists. Run() runs the loop.
  virtual void Init() {}
  virtual void Run(MessageLoop* message_loop);
  virtual void CleanUp() {}

  /// Replaces the loop that message_loop() gives and that StopSoon() quits.
  void set_message_loop(MessageLoop* message_loop);

  /// Every way of quitting the loop counts as proper, whatever a subclass sets.
  static void SetThreadWasQuitProperly(bool) {}
  static bool GetThreadWasQuitProperly() { return true; }

 private:
  struct StartupData;

  void ThreadMain() override;
  bool thread_was_started() const { return thread_.IsValid(); }

  const std::string name_;
  StartupData* startup_data_ = nullptr;
  ScopedKernelHandle thread_;
  std::atomic<PlatformThreadId> thread_id_ = 0;
  std::atomic<bool> running_ = false;

  // Held to change what follows, and to use the loop, which is withdrawn before it is destroyed.
  mutable Lock lock_;
  std::atomic<MessageLoop*> message_loop_ = nullptr;
  bool stopping_ = false;
};

}  // namespace qx
