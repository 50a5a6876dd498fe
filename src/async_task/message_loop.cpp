#include "qxutil/async_task/message_loop.h"

#include <algorithm>

#include "qxutil/async_task/at_exit.h"
#include "qxutil/base/logging.h"
#include "qxutil/base/scoped_last_error.h"
#include "qxutil/threading/pending_task.h"
#include "threading/exception_filter_frame.h"
#include "threading/task_queues.h"
#include "threading/timer_lease.h"

namespace async_task {
namespace {

namespace detail = qx::detail;

using Lease = detail::TimerLease<Time, TimeTicks, MessageLoop::kHighResolutionTimerModeLeaseTimeMs,
                                 detail::RefusedLease::kHeld>;

// The thread-local index of the current loop. The at-exit manager frees it, or, as this runtime
// does not insist on one, the unloading of the DLL.
class CurrentLoopSlot {
 public:
  ~CurrentLoopSlot() { Free(this); }

  MessageLoop* Get() {
    const qx::ScopedLastError keep_error;
    return static_cast<MessageLoop*>(::TlsGetValue(Index()));
  }

  void Set(MessageLoop* loop) { ::TlsSetValue(Index(), loop); }

 private:
  DWORD Index() {
    DWORD index = index_;
    if (index != TLS_OUT_OF_INDEXES) return index;
    const DWORD fresh = ::TlsAlloc();
    if (!index_.compare_exchange_strong(index, fresh)) {
      ::TlsFree(fresh);
      return index;
    }
    AtExitManager::RegisterCallback(&Free, this);
    return fresh;
  }

  static void Free(void* slot) {
    const DWORD index = static_cast<CurrentLoopSlot*>(slot)->index_.exchange(TLS_OUT_OF_INDEXES);
    if (index != TLS_OUT_OF_INDEXES) ::TlsFree(index);
  }

  std::atomic<DWORD> index_ = TLS_OUT_OF_INDEXES;
};

constinit CurrentLoopSlot g_current_loop;

MessagePump* CreatePump(MessageLoop::Type type) {
  if (type == MessageLoop::TYPE_UI) return new MessagePumpForUI;
  if (type == MessageLoop::TYPE_IO) return new MessagePumpForIO;
  return new MessagePumpDefault;
}

// Kept within range: a delay meant as "never" must not wrap into a short one.
TimeDelta ToDelay(int64_t delay_ms) {
  constexpr int64_t kMaxDelayMs = INT64_MAX / Time::kMicrosecondsPerMillisecond;
  return TimeDelta::FromMilliseconds(std::clamp<int64_t>(delay_ms, 0, kMaxDelayMs));
}

}  // namespace

const int MessageLoop::kHighResolutionTimerModeLeaseTimeMs;

struct MessageLoop::Queues : detail::TaskQueues<PendingTask, Lease> {};

bool MessageLoop::PendingTask::operator<(const PendingTask& other) const {
  return qx::internal::RunsAfter(run_time, sequence_number, other.run_time, other.sequence_number);
}

MessageLoop::AutoRunState::AutoRunState(MessageLoop* running_loop)
    : loop(running_loop), previous_state(running_loop->state_) {
  if (previous_state) run_depth = previous_state->run_depth + 1;
  loop->SetRunState(this);
}

MessageLoop::AutoRunState::~AutoRunState() { loop->SetRunState(previous_state); }

MessageLoop::MessageLoop(Type type)
    : type_(type), queues_(std::make_unique<Queues>()), pump_(CreatePump(type)) {
  if (!current()) g_current_loop.Set(this);
}

MessageLoop::~MessageLoop() {
  // A posting thread may keep the pump, and so its window, alive for longer.
  pump_->SetNoRunCallDelegate(nullptr);
  host_run_.reset();

  TellDestructionObservers();
  queues_->Drain([this] { return DeletePendingTasks(); });
  // Those last tasks may have made proxies or timers, which must not keep pointing here.
  TellDestructionObservers();
  if (current() == this) g_current_loop.Set(nullptr);
}

MessageLoop* MessageLoop::current() { return g_current_loop.Get(); }

void MessageLoop::PostTask(Task* task) {
  PostTask_Helper(task, 0, /*nestable=*/true, /*priority=*/false);
}

void MessageLoop::PostDelayedTask(Task* task, int64_t delay_ms) {
  PostTask_Helper(task, delay_ms, /*nestable=*/true, /*priority=*/false);
}

void MessageLoop::PostNonNestableTask(Task* task) {
  PostTask_Helper(task, 0, /*nestable=*/false, /*priority=*/false);
}

void MessageLoop::PostNonNestableDelayedTask(Task* task, int64_t delay_ms) {
  PostTask_Helper(task, delay_ms, /*nestable=*/false, /*priority=*/false);
}

void MessageLoop::PostPriorityTask(Task* task) {
  PostTask_Helper(task, 0, /*nestable=*/true, /*priority=*/true);
}

size_t MessageLoop::QueryTaskCount() { return queues_->CountIncoming(); }

void MessageLoop::Run() {
  AutoRunState run(this);
  RunHandler();
}

void MessageLoop::RunAllPending() {
  AutoRunState run(this);
  run.quit_received = true;
  RunHandler();
}

void MessageLoop::Quit() {
  if (state_) state_->quit_received = true;
}

void MessageLoop::QuitNow() {
  if (state_) pump_->Quit();
}

bool MessageLoop::IsNested() const { return state_ && state_->run_depth > 1; }

void MessageLoop::SetNestableTasksAllowed(bool allowed) {
  if (allowed == nestable_tasks_allowed_) return;
  nestable_tasks_allowed_ = allowed;
  if (allowed) pump_->ScheduleWork();
}

void MessageLoop::AddDestructionObserver(DestructionObserver* observer) {
  destruction_observers_.AddObserverIfAbsent(observer);
}

void MessageLoop::RemoveDestructionObserver(DestructionObserver* observer) {
  destruction_observers_.RemoveObserver(observer);
}

void MessageLoop::AddTaskObserver(TaskObserver* observer) {
  task_observers_.AddObserverIfAbsent(observer);
}

void MessageLoop::RemoveTaskObserver(TaskObserver* observer) {
  task_observers_.RemoveObserver(observer);
}

bool MessageLoop::high_resolution_timers_enabled() const { return queues_->HoldsLease(); }

bool MessageLoop::DoWork() {
  if (!nestable_tasks_allowed_) return false;
  return queues_->DoWork(
      *pump_, [this](const PendingTask& pending) { AddToDelayedWorkQueue(pending); },
      [this](const PendingTask& pending) { return DeferOrRunPendingTask(pending); });
}

bool MessageLoop::DoDelayedWork(Time* next_delayed_work_time) {
  // The wall clock can step back, so no earlier reading will do.
  Time now;
  return queues_->DoDelayedWork(
      *pump_, nestable_tasks_allowed_, now, next_delayed_work_time,
      [this](const PendingTask& pending) { return DeferOrRunPendingTask(pending); });
}

bool MessageLoop::DoIdleWork() {
  if (ProcessNextDelayedNonNestableTask()) return true;
  if (state_ && state_->quit_received) pump_->Quit();
  return false;
}

void MessageLoop::SetNoRunCall() {
  if (!state_) return;
  state_->no_run_call = true;
  no_run_call_ = true;
}

bool MessageLoop::PostTask_Helper(Task* task, int64_t delay_ms, bool nestable, bool priority) {
  DCHECK(task);
  if (!task || !post_task_allowed_) return false;
  Enqueue(task, delay_ms, nestable, priority);
  return true;
}

void MessageLoop::RunHandler() {
  if (!exception_restoration_) return RunInternal();
  RunInternalInSEHFrame();
}

void MessageLoop::RunInternal() { pump_->Run(this); }

void MessageLoop::RunInternalInSEHFrame() {
  detail::CallRestoringExceptionFilter(
      [](void* loop) { static_cast<MessageLoop*>(loop)->RunInternal(); }, this);
}

void MessageLoop::RunTask(Task* task) {
  task_observers_.Notify(&TaskObserver::WillRunTask);
  task->Run();
  task_observers_.Notify(&TaskObserver::DidRunTask);
  delete task;
  nestable_tasks_allowed_ = true;
}

bool MessageLoop::DeferOrRunPendingTask(PendingTask pending) {
  if (queues_->DeferIfNested(pending, IsNested())) return false;
  RunTask(pending.task);
  return true;
}

bool MessageLoop::ProcessNextDelayedNonNestableTask() {
  if (IsNested() || queues_->deferred_queue.empty()) return false;
  RunTask(detail::TakeFront(queues_->deferred_queue).task);
  return true;
}

void MessageLoop::AddToDelayedWorkQueue(PendingTask pending) {
  pending.sequence_number = static_cast<int32_t>(next_sequence_number_++);
  queues_->timed_queue.Push(pending);
}

void MessageLoop::ReloadWorkQueue() { queues_->ReloadWorkQueue(); }

bool MessageLoop::DeletePendingTasks() {
  Queues& queues = *queues_;
  const bool found = queues.HasTakenTasks();
  while (!queues.ready_queue.empty()) {
    const PendingTask pending = detail::TakeFront(queues.ready_queue);
    const std::unique_ptr<Task> task(pending.task);
    if (pending.run_time.is_null()) task->Run();
  }
  while (!queues.deferred_queue.empty()) {
    std::unique_ptr<Task>(detail::TakeFront(queues.deferred_queue).task)->Run();
  }
  while (!queues.timed_queue.empty()) delete queues.timed_queue.Pop().task;
  return found;
}

void MessageLoop::Enqueue(Task* task, int64_t delay_ms, bool nestable, bool priority) {
  const TimeDelta delay = ToDelay(delay_ms);
  PendingTask pending(task, nestable);
  pending.run_time = detail::CalculateDelayedRuntime<Time>(delay);
  queues_->Post(delay, pump_, /*always_wake=*/no_run_call_, [&](auto& incoming) {
    if (priority) {
      incoming.push_front(pending);
    } else {
      incoming.push_back(pending);
    }
  });
}

void MessageLoop::SetRunState(AutoRunState* state) {
  state_ = state;
  no_run_call_ = state && state->no_run_call;
}

void MessageLoop::TellDestructionObservers() {
  destruction_observers_.Notify(&DestructionObserver::WillDestroyCurrentMessageLoop);
  destruction_observers_.Clear();
}

MessageLoopForUI::MessageLoopForUI() : MessageLoop(TYPE_UI) {
  static_assert(sizeof(MessageLoopForUI) == sizeof(MessageLoop));
}

MessageLoopForUI* MessageLoopForUI::current() {
  MessageLoop* const loop = MessageLoop::current();
  return loop && loop->type() == TYPE_UI ? static_cast<MessageLoopForUI*>(loop) : nullptr;
}

void MessageLoopForUI::AddObserver(Observer* observer) { pump_win()->AddObserver(observer); }

void MessageLoopForUI::RemoveObserver(Observer* observer) { pump_win()->RemoveObserver(observer); }

void MessageLoopForUI::DidProcessMessage(const MSG& message) {
  pump_win()->DidProcessMessage(message);
}

void MessageLoopForUI::SetNoRunCall() {
  if (!state_) host_run_ = std::make_unique<AutoRunState>(this);
  MessageLoop::SetNoRunCall();
  pump_->SetNoRunCallDelegate(this);
  // A wake-up that the host dispatched before now found nobody to serve.
  pump_->ScheduleWork();
}

MessageLoopForIO::MessageLoopForIO() : MessageLoop(TYPE_IO) {
  static_assert(sizeof(MessageLoopForIO) == sizeof(MessageLoop));
}

MessageLoopForIO* MessageLoopForIO::Current() {
  return static_cast<MessageLoopForIO*>(MessageLoop::current());
}

void MessageLoopForIO::RegisterIOHandler(HANDLE file_handle, IOHandler* handler) {
  pump_io()->RegisterIOHandler(file_handle, handler);
}

bool MessageLoopForIO::WaitForIOCompletion(DWORD timeout) {
  return pump_io()->WaitForIOCompletion(timeout);
}

}  // namespace async_task
