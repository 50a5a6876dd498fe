#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "qxutil/async_task/message_pump.h"
#include "qxutil/async_task/message_pump_win.h"
#include "qxutil/async_task/ref_counted.h"
#include "qxutil/async_task/task.h"
#include "qxutil/async_task/time.h"
#include "qxutil/base/export.h"
#include "qxutil/base/windows.h"
#include "qxutil/threading/observer_list.h"

class AsyncTaskTimer;

namespace async_task {

/// The older runtime's queue of tasks for one thread. It knows nothing of qx::MessageLoop, and
/// differs from it: delays follow the wall clock, a nested run executes tasks unasked, and tasks
/// that are still queued at the end are run.
///
/// Make, run and destroy a loop on one thread. Other threads may only post and count, and must know
/// that the loop is alive: where they cannot, give them a MessageLoopProxy. Tasks must not let
/// exceptions escape.
class QX_API MessageLoop : public MessagePump::Delegate {
 public:
  /// What else the thread serves. Any other value counts as TYPE_DEFAULT.
  enum Type : int {
    TYPE_DEFAULT = 0,  ///< Nothing.
    TYPE_UI = 1,       ///< Window messages: see MessageLoopForUI.
    TYPE_IO = 2,       ///< Overlapped I/O: see MessageLoopForIO.
  };

  /// Told as the loop is destroyed, before the remaining tasks are dealt with.
  class DestructionObserver {
   public:
    virtual void WillDestroyCurrentMessageLoop() = 0;
    virtual ~DestructionObserver() = default;
  };

  /// Told before and after each task of a run.
  class TaskObserver {
   public:
    virtual void WillRunTask() = 0;
    virtual void DidRunTask() = 0;

   protected:
    virtual ~TaskObserver() = default;
  };

  /// A task in a queue.
  struct QX_API PendingTask {
    PendingTask(Task* owned_task, bool is_nestable) : task(owned_task), nestable(is_nestable) {}

    /// True if this task runs after `other`, so that the top of a heap is the one to run first.
    bool operator<(const PendingTask& other) const;

    Task* task;
    Time run_time;                ///< When it is due; null for as soon as possible.
    int32_t sequence_number = 0;  ///< Given when the task joins the delayed ones.
    bool nestable;                ///< Whether a nested run may execute it.
  };

  /// Makes a run the loop's innermost for as long as it exists.
  struct QX_API AutoRunState {
    explicit AutoRunState(MessageLoop* running_loop);
    AutoRunState(const AutoRunState&) = delete;
    AutoRunState& operator=(const AutoRunState&) = default;
    ~AutoRunState();

    int run_depth = 1;
    bool quit_received = false;
    bool no_run_call = false;
    MessageLoop* loop;
    AutoRunState* previous_state;
  };

  /// A delay below 32 ms makes the loop ask for the high-resolution timer. The first post after
  /// this much time gives it back.
  static const int kHighResolutionTimerModeLeaseTimeMs = 1000;

  /// The loop becomes current() unless the thread already has one.
  explicit MessageLoop(Type type = TYPE_DEFAULT);
  MessageLoop(const MessageLoop&) = delete;
  MessageLoop& operator=(const MessageLoop&) = delete;

  /// Tells the destruction observers, then runs the queued tasks that have no delay and deletes the
  /// others. If they keep posting more, it gives up after 100 rounds and leaks the rest.
  ~MessageLoop() override;

  /// The calling thread's loop, or null.
  static MessageLoop* current();

  /// Queues a task and takes ownership of it, unless posts are refused. A delay of zero or less is
  /// none. A non-nestable task that comes up in a nested run waits until the outermost run is idle.
  void PostTask(Task* task);
  void PostDelayedTask(Task* task, int64_t delay_ms);
  void PostNonNestableTask(Task* task);
  void PostNonNestableDelayedTask(Task* task, int64_t delay_ms);

  /// Queues a task ahead of those that QueryTaskCount() counts, earlier priority tasks included.
  void PostPriorityTask(Task* task);

  /// While this is off, posts silently do nothing, and the task stays the caller's.
  void SetPostTaskAllowed(bool allowed) { post_task_allowed_ = allowed; }
  bool PostTaskAllowed() const { return post_task_allowed_; }

  /// How many posted tasks the loop's thread has not picked up yet. It picks them up in batches, so
  /// more than this may be waiting to run.
  size_t QueryTaskCount();

  /// Runs tasks until the run is quit.
  void Run();

  /// Runs tasks until nothing is left that could run now.
  void RunAllPending();

  /// End the innermost run, if any: once nothing is left that could run now, or after this task.
  void Quit();
  void QuitNow();

  /// True if more than one run is active.
  bool IsNested() const;

  /// Whether tasks may run now. A task that wants none to run inside its nested run or modal dialog
  /// turns this off. It is turned on again after every task.
  void SetNestableTasksAllowed(bool allowed);
  bool NestableTasksAllowed() const { return nestable_tasks_allowed_; }

  /// Observers are not owned. Adding one twice does nothing.
  void AddDestructionObserver(DestructionObserver* observer);
  void RemoveDestructionObserver(DestructionObserver* observer);
  void AddTaskObserver(TaskObserver* observer);
  void RemoveTaskObserver(TaskObserver* observer);

  Type type() const { return type_; }

  /// A label for the loop.
  void set_thread_name(const std::string& name) { thread_name_ = name; }
  const std::string& thread_name() const { return thread_name_; }

  /// See qx::MessageLoop::set_exception_restoration().
  void set_exception_restoration(bool restore) { exception_restoration_ = restore; }

  /// True while the loop has asked for the high-resolution timer, even if that is not enabled.
  bool high_resolution_timers_enabled() const;

  /// For the pump.
  bool DoWork() override;
  bool DoDelayedWork(Time* next_delayed_work_time) override;
  bool DoIdleWork() override;

  /// Makes every post during the innermost run wake the pump. Outside a run it does nothing.
  virtual void SetNoRunCall();

 protected:
  /// Queues the task. False, and the task stays the caller's, if it is null or posts are refused.
  bool PostTask_Helper(Task* task, int64_t delay_ms, bool nestable, bool priority);

  /// Run the pump for the innermost run: as exception restoration says, without it, and with it.
  void RunHandler();
  void RunInternal();
  void RunInternalInSEHFrame();

  /// Runs and deletes a task.
  void RunTask(Task* task);

  /// Runs the task (true), or sets it aside if it must not run at this depth.
  bool DeferOrRunPendingTask(PendingTask pending);

  /// Runs the oldest task that was set aside, unless the loop is nested. False if none ran.
  bool ProcessNextDelayedNonNestableTask();

  void AddToDelayedWorkQueue(PendingTask pending);

  /// Picks up the posted tasks, if the last batch is used up.
  void ReloadWorkQueue();

  /// Disposes of the tasks picked up so far, as the destructor does. False if there were none.
  bool DeletePendingTasks();

  /// The pump, which must be a Windows one.
  MessagePumpWin* pump_win() const { return static_cast<MessagePumpWin*>(pump_.get()); }

 private:
  friend class ::AsyncTaskTimer;
  friend class MessageLoopForUI;
  friend class MessageLoopProxyImpl;
  friend class Thread;

  struct Queues;

  /// Queues a task even if posts are refused.
  void Enqueue(Task* task, int64_t delay_ms, bool nestable, bool priority);
  void SetRunState(AutoRunState* state);
  void TellDestructionObservers();

  const Type type_;
  std::unique_ptr<Queues> queues_;
  scoped_refptr<MessagePump> pump_;
  qx::ObserverList<DestructionObserver> destruction_observers_;
  qx::ObserverList<TaskObserver> task_observers_;
  bool nestable_tasks_allowed_ = true;
  bool exception_restoration_ = false;
  std::atomic<bool> post_task_allowed_ = true;
  std::atomic<bool> no_run_call_ = false;  // The flag of `state_`, for posting threads to read.
  std::string thread_name_;
  AutoRunState* state_ = nullptr;
  std::unique_ptr<AutoRunState> host_run_;  // Stands for the host's own message loop.
  uint32_t next_sequence_number_ = 0;       // Unsigned, so as to wrap.
};

/// A loop of TYPE_UI. It adds no data, since current() presents any loop of that type as one.
class QX_API MessageLoopForUI : public MessageLoop {
 public:
  using Observer = MessagePumpWin::Observer;

  MessageLoopForUI();

  /// The calling thread's loop if it is of TYPE_UI; otherwise null.
  static MessageLoopForUI* current();

  /// See MessagePumpWin.
  void AddObserver(Observer* observer);
  void RemoveObserver(Observer* observer);
  void DidProcessMessage(const MSG& message);

  /// For a host that has its own message loop and never calls Run(): from now until the loop's end,
  /// tasks run as the host dispatches messages. Called during a run, it affects only that run.
  void SetNoRunCall() override;

  MessagePumpForUI* pump_ui() const { return static_cast<MessagePumpForUI*>(pump_win()); }
};

/// A loop of TYPE_IO. It adds no data, since Current() presents any loop as one.
class QX_API MessageLoopForIO : public MessageLoop {
 public:
  using IOHandler = MessagePumpForIO::IOHandler;

  MessageLoopForIO();

  /// The calling thread's loop, or null. The caller must know that it is of TYPE_IO.
  static MessageLoopForIO* Current();

  /// See MessagePumpForIO.
  void RegisterIOHandler(HANDLE file_handle, IOHandler* handler);
  bool WaitForIOCompletion(DWORD timeout);

 private:
  MessagePumpForIO* pump_io() const { return static_cast<MessagePumpForIO*>(pump_win()); }
};

}  // namespace async_task
