#include "threading/pool_core.h"

#include <algorithm>
#include <utility>

#include "qxutil/base/logging.h"
#include "qxutil/threading/simple_thread.h"

namespace qx {

using detail::SequencedTask;

class SequencedWorkerPool::PoolCore::Worker final : public SimpleThread {
 public:
  Worker(SequencedWorkerPool* pool, const std::string& name) : SimpleThread(name), pool_(pool) {}

  void Run() override {
    pool_->core_->ThreadLoop(this);
    pool_.reset();
  }

  // Only the worker's own thread uses this.
  SequenceToken running_token;

 private:
  scoped_refptr<SequencedWorkerPool> pool_;
};

SequencedWorkerPool::PoolCore::PoolCore(SequencedWorkerPool* pool, size_t max_threads,
                                        std::string thread_name_prefix, TestingObserver* observer)
    : pool_(pool),
      max_threads_(std::max<size_t>(max_threads, 1)),
      thread_name_prefix_(std::move(thread_name_prefix)),
      observer_(observer) {}

SequencedWorkerPool::PoolCore::~PoolCore() {
  DCHECK(shutdown_called_);
  for (const auto& [id, worker] : workers_) worker->Join();
  workers_.clear();
  if (observer_) observer_->OnPoolCoreDestroyed();
}

SequencedWorkerPool::SequenceToken SequencedWorkerPool::PoolCore::NewToken() {
  return SequenceToken(++last_token_id_);
}

SequencedWorkerPool::SequenceToken SequencedWorkerPool::PoolCore::NamedToken(
    const std::string& name) {
  DCHECK(!name.empty());
  const AutoLock hold(lock_);
  const auto [entry, is_new] = named_tokens_.try_emplace(name);
  if (is_new) entry->second = NewToken();
  return entry->second;
}

bool SequencedWorkerPool::PoolCore::Post(SequencedTask task) {
  Worker* new_worker = nullptr;
  {
    const AutoLock hold(lock_);
    if (shutdown_called_) return false;
    if (task.shutdown_behavior == WORKER_SHUTDOWN_BLOCK) ++blocking_tasks_;
    pending_tasks_.Push(std::move(task));
    new_worker = PrepareWorkerIfWanted();
  }
  if (new_worker) {
    StartWorker(new_worker);
  } else {
    SignalHasWork();
  }
  return true;
}

void SequencedWorkerPool::PoolCore::SignalHasWork() {
  has_work_.Signal();
  if (observer_) observer_->OnWorkSignalled();
}

void SequencedWorkerPool::PoolCore::Flush() {
  const AutoLock hold(lock_);
  while (!IsIdle()) is_idle_.Wait();
}

void SequencedWorkerPool::PoolCore::Shutdown() {
  const AutoLock hold(lock_);
  if (std::exchange(shutdown_called_, true)) return;

  // One is enough: each worker wakes the next as it leaves.
  SignalHasWork();
  if (CanShutDown()) return;

  if (observer_) {
    const AutoUnlock release(lock_);
    observer_->OnShutdownWaitStart();
  }
  WaitForBlockingWork();
}

std::optional<SequencedWorkerPool::SequenceToken>
SequencedWorkerPool::PoolCore::CurrentWorkersToken() const {
  const AutoLock hold(lock_);
  const auto entry = workers_.find(PlatformThread::CurrentId());
  if (entry == workers_.end()) return std::nullopt;
  return entry->second->running_token;
}

bool SequencedWorkerPool::PoolCore::StartWorker(Worker* worker) {
  worker->Start();
  if (worker->HasBeenStarted()) return true;

  // The worker may hold the last reference to the pool, and so to this core and its lock.
  std::unique_ptr<Worker> failed;
  {
    const AutoLock hold(lock_);
    failed = std::move(worker_being_created_);
    can_shut_down_.Signal();
  }
  return false;
}

void SequencedWorkerPool::PoolCore::ThreadLoop(Worker* worker) {
  {
    const AutoLock hold(lock_);
    workers_.emplace(PlatformThread::CurrentId(), std::move(worker_being_created_));
    for (;;) {
      std::vector<Closure> discarded;
      if (std::optional<SequencedTask> task = TakeTask(discarded)) {
        RunTask(worker, std::move(*task), std::move(discarded));
      } else if (shutdown_called_) {
        break;
      } else {
        WaitForWork();
      }
    }
    CountIdleWorker();
  }
  SignalHasWork();
  can_shut_down_.Signal();
}

void SequencedWorkerPool::PoolCore::RunTask(Worker* worker, SequencedTask task,
                                            std::vector<Closure> discarded) {
  // A BLOCK task has been counted since it was posted.
  if (task.shutdown_behavior == WORKER_SHUTDOWN_SKIP) ++blocking_tasks_;
  Worker* const new_worker = PrepareWorkerIfWanted();
  {
    const AutoUnlock release(lock_);

    // Other runnable tasks must not have to wait for this one, which may be long.
    SignalHasWork();
    discarded.clear();
    if (new_worker) StartWorker(new_worker);

    worker->running_token = task.token;
    task.closure.Run();
    worker->running_token = SequenceToken();
    task.closure.Reset();
  }
  if (task.shutdown_behavior != WORKER_SHUTDOWN_CONTINUE) --blocking_tasks_;
  pending_tasks_.Finish(task.token);
}

void SequencedWorkerPool::PoolCore::WaitForWork() {
  CountIdleWorker();
  has_work_.Wait();
  --idle_workers_;
}

void SequencedWorkerPool::PoolCore::WaitForBlockingWork() {
  while (!CanShutDown()) {
    if (worker_being_created_ || !workers_.empty()) {
      can_shut_down_.Wait();
      continue;
    }

    // No thread could be created so far, and there will be no later post to try again.
    Worker* const worker = PrepareWorker();
    const AutoUnlock release(lock_);
    if (!StartWorker(worker)) return;
  }
}

std::optional<SequencedTask> SequencedWorkerPool::PoolCore::TakeTask(
    std::vector<Closure>& discarded) {
  while (pending_tasks_.HasRunnable()) {
    SequencedTask task = pending_tasks_.Take();
    if (!shutdown_called_ || task.shutdown_behavior == WORKER_SHUTDOWN_BLOCK) return task;
    discarded.push_back(std::move(task.closure));
    pending_tasks_.Finish(task.token);
  }
  return std::nullopt;
}

SequencedWorkerPool::PoolCore::Worker* SequencedWorkerPool::PoolCore::PrepareWorker() {
  const std::string name = thread_name_prefix_ + "Worker" + std::to_string(workers_.size() + 1);
  worker_being_created_ = std::make_unique<Worker>(pool_, name);
  return worker_being_created_.get();
}

SequencedWorkerPool::PoolCore::Worker* SequencedWorkerPool::PoolCore::PrepareWorkerIfWanted() {
  const bool allowed = !shutdown_called_ && workers_.size() < max_threads_;
  const bool needed = pending_tasks_.HasRunnable() && idle_workers_ == 0 && !worker_being_created_;
  return allowed && needed ? PrepareWorker() : nullptr;
}

void SequencedWorkerPool::PoolCore::CountIdleWorker() {
  ++idle_workers_;
  if (IsIdle()) is_idle_.Broadcast();
}

bool SequencedWorkerPool::PoolCore::IsIdle() const {
  // With no task running, every sequence that has tasks has a runnable one.
  return idle_workers_ == workers_.size() && !pending_tasks_.HasRunnable();
}

bool SequencedWorkerPool::PoolCore::CanShutDown() const {
  return !worker_being_created_ && blocking_tasks_ == 0;
}

}  // namespace qx
