#include "qxutil/threading/message_loop.h"

#include <cstdint>
#include <tuple>
#include <utility>

#include "qxutil/base/bind.h"
#include "qxutil/base/lazy_instance.h"
#include "qxutil/base/logging.h"
#include "qxutil/base/thread_local.h"
#include "qxutil/threading/message_loop_proxy_impl.h"
#include "qxutil/threading/message_pump_default.h"
#include "qxutil/threading/run_loop.h"
#include "qxutil/threading/thread_task_runner_handle.h"
#include "threading/exception_filter_frame.h"
#include "threading/task_queues.h"
#include "threading/timer_lease.h"

namespace qx {
namespace {

using Lease = detail::TimerLease<Time, TimeTicks, MessageLoop::kHighResolutionTimerModeLeaseTimeMs,
                                 detail::RefusedLease::kNotHeld>;

constinit LazyInstance<ThreadLocalPointer<MessageLoop>> g_current_loop;

MessagePumpQtAllocator& UiPumpAllocator() {
  static MessagePumpQtAllocator allocator;
  return allocator;
}

MessagePump* CreatePump(MessageLoop::Type type) {
  if (type == MessageLoop::TYPE_IO) return new MessagePumpForIO;
  if (type == MessageLoop::TYPE_UI) {
    const MessagePumpQtAllocator allocator = GetMessagePumpQtAllocator();
    MessagePump* const pump = allocator ? allocator() : nullptr;
    return pump ? pump : new MessagePumpForUI;
  }
  DCHECK_OP_AS(MessageLoop::TYPE_DEFAULT, ==, type, "TYPE_DEFAULT == type_");
  return new MessagePumpDefault;
}

void QuitCurrentLoopWhenIdle() {
  MessageLoop* const loop = MessageLoop::current();
  DCHECK(loop);
  if (loop) loop->QuitWhenIdle();
}

}  // namespace

const int MessageLoop::kHighResolutionTimerModeLeaseTimeMs;

// No more of a PendingTask than is used, packed: the cost of a long queue is its memory.
struct MessageLoop::QueuedTask {
  Closure task;
  const void* poster;
  TimeTicks run_time;
  uint64_t post_ticks : 63;
  uint64_t nestable : 1;
};

struct MessageLoop::DelayedTask : QueuedTask {
  bool operator<(const DelayedTask& other) const {
    return internal::RunsAfter(run_time, sequence_number, other.run_time, other.sequence_number);
  }

  int32_t sequence_number;
};

struct MessageLoop::Queues : detail::TaskQueues<QueuedTask, Lease, DelayedTask> {
  // Tasks get here in the order of their posting.
  void AddDelayed(QueuedTask&& pending) {
    timed_queue.Push({std::move(pending), static_cast<int32_t>(next_sequence_number++)});
  }

  uint32_t next_sequence_number = 0;  // Unsigned, so as to wrap.
};

MessageLoop::MessageLoop(Type type, MessagePump* pump)
    : type_(type), queues_(std::make_unique<Queues>()) {
  DCHECK(!current()) << "should only have one message loop per thread";
  g_current_loop.Get().Set(this);
  message_loop_proxy_ = new MessageLoopProxyImpl;
  task_runner_handle_ = std::make_unique<ThreadTaskRunnerHandle>(message_loop_proxy_);
  // Last, since a host's own pump may look for the current loop as it is made.
  pump_ = pump ? pump : CreatePump(type);
}

MessageLoop::~MessageLoop() {
  CheckIsCurrent();
  DCHECK(!run_loop_);

  const auto drain = [this] { return queues_->Drain([this] { return DeletePendingTasks(); }); };
  const bool did_work = !drain();
  DCHECK(!did_work);

  destruction_observer_list_.Notify(&DestructionObserver::WillDestroyCurrentMessageLoop);
  task_runner_handle_.reset();
  message_loop_proxy_->WillDestroyCurrentMessageLoop();

  // Observers and other threads may have posted since. What their tasks have bound goes while the
  // loop is still whole, in case its destructors use it.
  const bool drained = !did_work && drain();
  message_loop_proxy_.reset();
  g_current_loop.Get().Set(nullptr);
  queues_->EndLease();

  // Destroying what is left would post again, into queues that are being destroyed.
  if (!drained) std::ignore = queues_.release();
}

MessageLoop* MessageLoop::current() { return g_current_loop.Get().Get(); }

void MessageLoop::PostTask(const tracked_objects::Location& from_here, Closure task) {
  AddToIncomingQueue(from_here, std::move(task), TimeDelta(), /*nestable=*/true);
}

void MessageLoop::PostDelayedTask(const tracked_objects::Location& from_here, Closure task,
                                  TimeDelta delay) {
  AddToIncomingQueue(from_here, std::move(task), delay, /*nestable=*/true);
}

void MessageLoop::PostNonNestableTask(const tracked_objects::Location& from_here, Closure task) {
  AddToIncomingQueue(from_here, std::move(task), TimeDelta(), /*nestable=*/false);
}

void MessageLoop::PostNonNestableDelayedTask(const tracked_objects::Location& from_here,
                                             Closure task, TimeDelta delay) {
  AddToIncomingQueue(from_here, std::move(task), delay, /*nestable=*/false);
}

void MessageLoop::DeleteSoonInternal(const tracked_objects::Location& from_here,
                                     void (*deleter)(const void*), const void* object) {
  PostNonNestableTask(from_here, Bind(deleter, object));
}

void MessageLoop::ReleaseSoonInternal(const tracked_objects::Location& from_here,
                                      void (*releaser)(const void*), const void* object) {
  PostNonNestableTask(from_here, Bind(releaser, object));
}

bool MessageLoop::AddToIncomingQueue(const tracked_objects::Location& from_here, Closure&& task,
                                     TimeDelta delay, bool nestable) {
  DCHECK(!task.is_null()) << from_here.ToString();
  if (task.is_null()) return false;
  if (delay < TimeDelta()) {
    DCHECK_EQ(delay.InMilliseconds(), 0) << "delay should not be negative";
  }

  QueuedTask pending = {.task = std::move(task),
                        .poster = from_here.program_counter(),
                        .run_time = detail::CalculateDelayedRuntime<TimeTicks>(delay),
                        .post_ticks = static_cast<uint64_t>(TimeTicks::Now().ToInternalValue()),
                        .nestable = nestable};
  queues_->Post(delay, pump_, /*always_wake=*/false,
                [&](auto& incoming) { incoming.push_back(std::move(pending)); });
  return true;
}

scoped_refptr<MessageLoopProxy> MessageLoop::message_loop_proxy() { return message_loop_proxy_; }

size_t MessageLoop::QueryTaskCount() { return queues_->CountIncoming(); }

void MessageLoop::AssertIdle() const {
  DCHECK_AS(queues_->CountIncoming() == 0, "incoming_queue_.empty()");
}

void MessageLoop::Run() { RunLoop().Run(); }

void MessageLoop::RunUntilIdle() { RunLoop().RunUntilIdle(); }

void MessageLoop::QuitWhenIdle() {
  if (CheckIsRunning()) run_loop_->quit_when_idle_ = true;
}

void MessageLoop::QuitNow() {
  if (CheckIsRunning()) pump_->Quit();
}

Closure MessageLoop::QuitWhenIdleClosure() { return Bind(&QuitCurrentLoopWhenIdle); }

bool MessageLoop::is_running() const {
  CheckIsCurrent();
  return run_loop_ != nullptr;
}

bool MessageLoop::IsNested() const { return run_loop_ && run_loop_->depth_ > 1; }

void MessageLoop::SetNestableTasksAllowed(bool allowed) {
  const bool was_allowed = std::exchange(nestable_tasks_allowed_, allowed);
  // The wake-up for tasks that are waiting has been used up, and a modal loop needs one.
  if (allowed && !was_allowed) pump_->ScheduleWork();
}

void MessageLoop::AddDestructionObserver(DestructionObserver* observer) {
  CheckIsCurrent();
  destruction_observer_list_.AddObserver(observer);
}

void MessageLoop::RemoveDestructionObserver(DestructionObserver* observer) {
  CheckIsCurrent();
  destruction_observer_list_.RemoveObserver(observer);
}

void MessageLoop::AddTaskObserver(TaskObserver* observer) {
  CheckIsCurrent();
  task_observer_list_.AddObserver(observer);
}

void MessageLoop::RemoveTaskObserver(TaskObserver* observer) {
  CheckIsCurrent();
  task_observer_list_.RemoveObserver(observer);
}

void MessageLoop::set_thread_name(const std::string& name) {
  DCHECK(thread_name_.empty()) << "Should not rename this thread!";
  thread_name_ = name;
}

bool MessageLoop::high_resolution_timers_enabled() const { return queues_->HoldsLease(); }

bool MessageLoop::DoWork() {
  if (!nestable_tasks_allowed_) return false;
  return queues_->DoWork(
      *pump_, [this](QueuedTask&& pending) { queues_->AddDelayed(std::move(pending)); },
      [this](QueuedTask&& pending) { return DeferOrRunPendingTask(std::move(pending)); });
}

bool MessageLoop::DoDelayedWork(TimeTicks* next_delayed_work_time) {
  return queues_->DoDelayedWork(
      *pump_, nestable_tasks_allowed_, cached_now_, next_delayed_work_time,
      [this](QueuedTask&& pending) { return DeferOrRunPendingTask(std::move(pending)); });
}

bool MessageLoop::DoIdleWork() {
  if (ProcessNextDelayedNonNestableTask()) return true;
  if (run_loop_ && run_loop_->quit_when_idle_) pump_->Quit();
  return false;
}

bool MessageLoop::IsType(Type type) const { return type_ == type; }

void MessageLoop::CheckIsCurrent() const { DCHECK_EQ(this, current()); }

bool MessageLoop::CheckIsRunning() const {
  if (is_running()) return true;
  NOTREACHED() << "Must be inside Run to call Quit";
  return false;
}

void MessageLoop::RunHandler() {
  if (exception_restoration_) {
    RunInternalInSEHFrame();
  } else {
    RunInternal();
  }
}

void MessageLoop::RunInternal() {
  CheckIsCurrent();
  pump_->Run(this);
}

void MessageLoop::RunInternalInSEHFrame() {
  detail::CallRestoringExceptionFilter(
      [](void* loop) { static_cast<MessageLoop*>(loop)->RunInternal(); }, this);
}

void MessageLoop::RunTask(const QueuedTask& pending) {
  DCHECK(nestable_tasks_allowed_);
  nestable_tasks_allowed_ = false;

  // Kept on the stack, so that a crash dump shows who posted the task.
  [[maybe_unused]] const void* volatile poster = pending.poster;

  const TimeTicks post_time = TimeTicks::FromInternalValue(pending.post_ticks);
  task_observer_list_.Notify(&TaskObserver::WillRunTask, post_time);
  pending.task.Run();
  task_observer_list_.Notify(&TaskObserver::DidRunTask, post_time);
  nestable_tasks_allowed_ = true;
}

bool MessageLoop::DeferOrRunPendingTask(QueuedTask&& pending) {
  if (queues_->DeferIfNested(pending, IsNested())) return false;
  RunTask(pending);
  return true;
}

bool MessageLoop::ProcessNextDelayedNonNestableTask() {
  if (IsNested() || queues_->deferred_queue.empty()) return false;
  RunTask(detail::TakeFront(queues_->deferred_queue));
  return true;
}

bool MessageLoop::DeletePendingTasks() {
  Queues& queues = *queues_;
  const bool found = queues.HasTakenTasks();
  // Delayed tasks go in the order that they would have run, in case one relies on another.
  while (!queues.ready_queue.empty()) {
    QueuedTask pending = detail::TakeFront(queues.ready_queue);
    if (!pending.run_time.is_null()) queues.AddDelayed(std::move(pending));
  }
  while (!queues.deferred_queue.empty()) detail::TakeFront(queues.deferred_queue);
  while (!queues.timed_queue.empty()) queues.timed_queue.Pop();
  return found;
}

MessageLoopForIO::MessageLoopForIO() : MessageLoop(TYPE_IO) {
  static_assert(sizeof(MessageLoopForIO) == sizeof(MessageLoop));
}

MessageLoopForIO* MessageLoopForIO::current() {
  MessageLoop* const loop = MessageLoop::current();
  if (loop) {
    DCHECK_EQ(MessageLoop::TYPE_IO, loop->type());
  }
  return static_cast<MessageLoopForIO*>(loop);
}

void MessageLoopForIO::RegisterIOHandler(HANDLE file_handle, IOHandler* handler) {
  pump_io()->RegisterIOHandler(file_handle, handler);
}

bool MessageLoopForIO::RegisterJobObject(HANDLE job_handle, IOHandler* handler) {
  return pump_io()->RegisterJobObject(job_handle, handler);
}

bool MessageLoopForIO::WaitForIOCompletion(DWORD timeout, IOHandler* filter) {
  return pump_io()->WaitForIOCompletion(timeout, filter);
}

void MessageLoopForIO::AddIOObserver(IOObserver* observer) { pump_io()->AddIOObserver(observer); }

void MessageLoopForIO::RemoveIOObserver(IOObserver* observer) {
  pump_io()->RemoveIOObserver(observer);
}

void InitMessagePumpQtAllocator(MessagePumpQtAllocator allocator) {
  UiPumpAllocator() = std::move(allocator);
}

MessagePumpQtAllocator GetMessagePumpQtAllocator() { return UiPumpAllocator(); }

}  // namespace qx
