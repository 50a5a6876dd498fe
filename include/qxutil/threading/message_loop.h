#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "qxutil/base/callback.h"
#include "qxutil/base/export.h"
#include "qxutil/base/location.h"
#include "qxutil/base/ref_counted.h"
#include "qxutil/base/time.h"
#include "qxutil/base/windows.h"
#include "qxutil/threading/message_loop_proxy.h"
#include "qxutil/threading/message_pump.h"
#include "qxutil/threading/message_pump_win.h"
#include "qxutil/threading/observer_list.h"
#include "qxutil/threading/pending_task.h"

namespace qx {

class MessageLoopProxyImpl;
class RunLoop;
class ThreadTaskRunnerHandle;

/// A thread's queue of tasks. Any thread may post; the loop's own thread runs the tasks one at a
/// time: immediate ones in the order of posting, delayed ones in the order that they fall due.
///
/// Make, run and destroy a loop on one thread, at most one a thread, while an AtExitManager exists.
/// Other threads may only post, count and ask for the proxy, and must know that the loop is alive:
/// where they cannot, give them the proxy. Tasks must not let exceptions escape.
class QX_API MessageLoop : public MessagePump::Delegate {
 public:
  /// What else the thread serves.
  enum Type : int {
    TYPE_DEFAULT = 0,  ///< Nothing.
    TYPE_UI = 1,       ///< Window messages.
    TYPE_IO = 2,       ///< Overlapped I/O: see MessageLoopForIO.
  };

  /// Told as the loop is destroyed: after its tasks were dropped, while it is still current().
  class DestructionObserver {
   public:
    virtual void WillDestroyCurrentMessageLoop() = 0;

   protected:
    virtual ~DestructionObserver() = default;
  };

  /// Told before and after each task when that task was posted.
  class TaskObserver {
   public:
    virtual void WillRunTask(TimeTicks time_posted) = 0;
    virtual void DidRunTask(TimeTicks time_posted) = 0;

   protected:
    virtual ~TaskObserver() = default;
  };

  /// A delay below 32 ms makes the loop ask for the high-resolution timer. The first post after
  /// this much time gives it back.
  static const int kHighResolutionTimerModeLeaseTimeMs = 1000;

  /// Takes a reference to `pump`, or makes the pump that `type` calls for.
  explicit MessageLoop(Type type = TYPE_DEFAULT, MessagePump* pump = nullptr);
  MessageLoop(const MessageLoop&) = delete;
  MessageLoop& operator=(const MessageLoop&) = delete;

  /// Destroys the queued tasks without running them, then tells the destruction observers.
  ~MessageLoop() override;

  /// The calling thread's loop, or null.
  static MessageLoop* current();

  /// Queues a task. A delay of zero or less is none. A non-nestable task that comes up in a nested
  /// run waits until the outermost run is idle. A null task fails a DCHECK and is dropped.
  void PostTask(const tracked_objects::Location& from_here, Closure task);
  void PostDelayedTask(const tracked_objects::Location& from_here, Closure task, TimeDelta delay);
  void PostNonNestableTask(const tracked_objects::Location& from_here, Closure task);
  void PostNonNestableDelayedTask(const tracked_objects::Location& from_here, Closure task,
                                  TimeDelta delay);

  /// Deletes the object in a non-nestable task. It leaks if the loop is destroyed first.
  template <class T>
  void DeleteSoon(const tracked_objects::Location& from_here, const T* object) {
    DeleteSoonInternal(
        from_here, [](const void* doomed) { delete static_cast<const T*>(doomed); }, object);
  }

  /// The same for one reference, which the caller hands over.
  template <class T>
  void ReleaseSoon(const tracked_objects::Location& from_here, const T* object) {
    ReleaseSoonInternal(
        from_here, [](const void* held) { static_cast<const T*>(held)->Release(); }, object);
  }

  /// The runner that posts to this loop for as long as it exists.
  scoped_refptr<MessageLoopProxy> message_loop_proxy();

  /// How many posted tasks the loop's thread has not picked up yet. It picks them up in batches, so
  /// more than this may be waiting to run.
  size_t QueryTaskCount();

  /// A DCHECK fails unless that count is 0.
  void AssertIdle() const;

  /// Runs tasks until the run is quit. See RunLoop.
  void Run();

  /// Runs tasks until nothing is left that could run now.
  void RunUntilIdle();
  void RunAllPending() { RunUntilIdle(); }

  /// Ends the innermost run once nothing is left that could run now, which under a steady stream of
  /// tasks is never. Outside a run a DCHECK fails.
  void QuitWhenIdle();
  void Quit() { QuitWhenIdle(); }

  /// Ends the innermost run after the current task. Outside a run a DCHECK fails.
  void QuitNow();

  /// A closure that calls QuitWhenIdle() on the loop of the thread that runs it.
  static Closure QuitWhenIdleClosure();
  static Closure QuitClosure() { return QuitWhenIdleClosure(); }

  /// Whether a run is active, and whether more than one is.
  bool is_running() const;
  bool IsNested() const;

  /// Whether tasks may run now. It turns false for each task and true again after it, so a task
  /// that wants others to run inside its nested run or modal dialog must allow them first.
  void SetNestableTasksAllowed(bool allowed);
  bool NestableTasksAllowed() const { return nestable_tasks_allowed_; }

  /// Observers are not owned. Adding one twice fails a DCHECK.
  void AddDestructionObserver(DestructionObserver* observer);
  void RemoveDestructionObserver(DestructionObserver* observer);
  void AddTaskObserver(TaskObserver* observer);
  void RemoveTaskObserver(TaskObserver* observer);

  Type type() const { return type_; }
  MessagePump* pump() const { return pump_.get(); }

  /// A label for the loop. Setting it a second time fails a DCHECK.
  void set_thread_name(const std::string& name);
  const std::string& thread_name() const { return thread_name_; }

  /// If set, an exception that leaves a run first puts back the unhandled-exception filter that the
  /// process had when the run began, so that code called by a task cannot take over crash reports.
  void set_exception_restoration(bool restore) { exception_restoration_ = restore; }

  /// A flag for callers to note that a modal loop of the system is active. Nothing here reads it.
  void set_os_modal_loop(bool active) { os_modal_loop_ = active; }
  bool os_modal_loop() const { return os_modal_loop_; }

  /// True while the loop holds the high-resolution timer.
  bool high_resolution_timers_enabled() const;

  /// For the pump.
  bool DoWork() override;
  bool DoDelayedWork(TimeTicks* next_delayed_work_time) override;
  bool DoIdleWork() override;

  virtual bool IsType(Type type) const;

 protected:
  /// The pump, which must be a Windows one.
  MessagePumpWin* pump_win() const { return static_cast<MessagePumpWin*>(pump_.get()); }

 private:
  friend class MessageLoopProxyImpl;
  friend class RunLoop;

  struct QueuedTask;
  struct DelayedTask;
  struct Queues;

  void DeleteSoonInternal(const tracked_objects::Location& from_here, void (*deleter)(const void*),
                          const void* object);
  void ReleaseSoonInternal(const tracked_objects::Location& from_here,
                           void (*releaser)(const void*), const void* object);
  bool AddToIncomingQueue(const tracked_objects::Location& from_here, Closure&& task,
                          TimeDelta delay, bool nestable);
  void CheckIsCurrent() const;
  bool CheckIsRunning() const;
  void RunHandler();
  void RunInternal();
  void RunInternalInSEHFrame();
  void RunTask(const QueuedTask& pending);
  bool DeferOrRunPendingTask(QueuedTask&& pending);
  bool ProcessNextDelayedNonNestableTask();
  bool DeletePendingTasks();

  const Type type_;
  std::unique_ptr<Queues> queues_;
  TimeTicks cached_now_;
  scoped_refptr<MessagePump> pump_;
  ObserverList<DestructionObserver> destruction_observer_list_;
  bool nestable_tasks_allowed_ = true;
  bool exception_restoration_ = false;
  std::string thread_name_;
  RunLoop* run_loop_ = nullptr;
  bool os_modal_loop_ = false;
  ObserverList<TaskObserver> task_observer_list_;
  scoped_refptr<MessageLoopProxyImpl> message_loop_proxy_;
  std::unique_ptr<ThreadTaskRunnerHandle> task_runner_handle_;
};

/// A loop of TYPE_IO, with the operations of its MessagePumpForIO. It adds no data, since current()
/// presents any loop of that type as one of these.
class QX_API MessageLoopForIO : public MessageLoop {
 public:
  using IOHandler = MessagePumpForIO::IOHandler;
  using IOContext = MessagePumpForIO::IOContext;
  using IOObserver = MessagePumpForIO::IOObserver;

  MessageLoopForIO();

  /// The calling thread's loop, which must be of TYPE_IO; null if it has none.
  static MessageLoopForIO* current();

  /// See MessagePumpForIO.
  void RegisterIOHandler(HANDLE file_handle, IOHandler* handler);
  bool RegisterJobObject(HANDLE job_handle, IOHandler* handler);
  bool WaitForIOCompletion(DWORD timeout, IOHandler* filter);
  void AddIOObserver(IOObserver* observer);
  void RemoveIOObserver(IOObserver* observer);

 protected:
  MessagePumpForIO* pump_io() const { return static_cast<MessagePumpForIO*>(pump()); }
};

/// Returns a new pump, to which the loop takes the first reference.
using MessagePumpQtAllocator = std::function<MessagePump*()>;

/// Has `allocator` make the pump of every later loop of TYPE_UI, for a host whose toolkit owns the
/// message loop. An empty one restores MessagePumpForUI. Call it while no such loop is being made.
QX_API void InitMessagePumpQtAllocator(MessagePumpQtAllocator allocator);

/// A copy of that allocator; empty if there is none.
QX_API MessagePumpQtAllocator GetMessagePumpQtAllocator();

}  // namespace qx
