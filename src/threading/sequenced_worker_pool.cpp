#include "qxutil/threading/sequenced_worker_pool.h"

#include "qxutil/base/logging.h"
#include "threading/pool_core.h"

namespace qx {
namespace {

using tracked_objects::Location;

class SequencedWorkerPoolTaskRunner final : public TaskRunner {
 public:
  SequencedWorkerPoolTaskRunner(SequencedWorkerPool* pool,
                                SequencedWorkerPool::WorkerShutdown shutdown_behavior)
      : pool_(pool), shutdown_behavior_(shutdown_behavior) {}

  bool PostDelayedTask(const Location& from_here, const Closure& task, TimeDelta delay) override {
    DCHECK_EQ(delay.InMillisecondsRoundedUp(), 0)
        << "SequencedWorkerPoolTaskRunner does not yet support non-zero delays";
    return pool_->PostWorkerTaskWithShutdownBehavior(from_here, task, shutdown_behavior_);
  }

  bool RunsTasksOnCurrentThread() const override { return pool_->RunsTasksOnCurrentThread(); }

 private:
  const scoped_refptr<SequencedWorkerPool> pool_;
  const SequencedWorkerPool::WorkerShutdown shutdown_behavior_;
};

class SequencedWorkerPoolSequencedTaskRunner final : public SequencedTaskRunner {
 public:
  SequencedWorkerPoolSequencedTaskRunner(SequencedWorkerPool* pool,
                                         SequencedWorkerPool::SequenceToken token,
                                         SequencedWorkerPool::WorkerShutdown shutdown_behavior)
      : pool_(pool), token_(token), shutdown_behavior_(shutdown_behavior) {}

  bool PostDelayedTask(const Location& from_here, const Closure& task, TimeDelta delay) override {
    DCHECK_EQ(delay.InMillisecondsRoundedUp(), 0)
        << "SequencedWorkerPoolSequencedTaskRunner does not yet support non-zero delays";
    return pool_->PostSequencedWorkerTaskWithShutdownBehavior(token_, from_here, task,
                                                              shutdown_behavior_);
  }

  bool PostNonNestableDelayedTask(const Location& from_here, const Closure& task,
                                  TimeDelta delay) override {
    return PostDelayedTask(from_here, task, delay);
  }

  bool RunsTasksOnCurrentThread() const override {
    return pool_->IsRunningSequenceOnCurrentThread(token_);
  }

 private:
  const scoped_refptr<SequencedWorkerPool> pool_;
  const SequencedWorkerPool::SequenceToken token_;
  const SequencedWorkerPool::WorkerShutdown shutdown_behavior_;
};

}  // namespace

SequencedWorkerPool::SequencedWorkerPool(size_t max_threads, const std::string& thread_name_prefix)
    : SequencedWorkerPool(max_threads, thread_name_prefix, nullptr) {}

SequencedWorkerPool::SequencedWorkerPool(size_t max_threads, const std::string& thread_name_prefix,
                                         TestingObserver* observer)
    : constructor_message_loop_(MessageLoopProxy::current()),
      core_(std::make_unique<PoolCore>(this, max_threads, thread_name_prefix, observer)) {}

SequencedWorkerPool::~SequencedWorkerPool() = default;

void SequencedWorkerPool::OnDestruct() const {
  DCHECK(constructor_message_loop_.get());
  if (!RunsTasksOnCurrentThread()) {
    delete this;
    return;
  }

  // A worker cannot join itself, so without a loop to hand it to the pool is never deleted.
  if (!constructor_message_loop_) return;
  const Location here("qx::SequencedWorkerPool::OnDestruct", __FILE__, __LINE__,
                      tracked_objects::GetProgramCounter());
  constructor_message_loop_->DeleteSoonInternal(
      here, [](const void* pool) { delete static_cast<const SequencedWorkerPool*>(pool); }, this);
}

SequencedWorkerPool::SequenceToken SequencedWorkerPool::GetSequenceToken() {
  return core_->NewToken();
}

SequencedWorkerPool::SequenceToken SequencedWorkerPool::GetNamedSequenceToken(
    const std::string& name) {
  return core_->NamedToken(name);
}

scoped_refptr<SequencedTaskRunner> SequencedWorkerPool::GetSequencedTaskRunner(
    SequenceToken token) {
  return GetSequencedTaskRunnerWithShutdownBehavior(token, WORKER_SHUTDOWN_BLOCK);
}

scoped_refptr<SequencedTaskRunner> SequencedWorkerPool::GetSequencedTaskRunnerWithShutdownBehavior(
    SequenceToken token, WorkerShutdown shutdown_behavior) {
  return new SequencedWorkerPoolSequencedTaskRunner(this, token, shutdown_behavior);
}

scoped_refptr<TaskRunner> SequencedWorkerPool::GetTaskRunnerWithShutdownBehavior(
    WorkerShutdown shutdown_behavior) {
  return new SequencedWorkerPoolTaskRunner(this, shutdown_behavior);
}

bool SequencedWorkerPool::PostWorkerTask(const Location& from_here, const Closure& task) {
  return PostWorkerTaskWithShutdownBehavior(from_here, task, WORKER_SHUTDOWN_BLOCK);
}

bool SequencedWorkerPool::PostWorkerTaskWithShutdownBehavior(const Location& from_here,
                                                             const Closure& task,
                                                             WorkerShutdown shutdown_behavior) {
  return PostSequencedWorkerTaskWithShutdownBehavior(SequenceToken(), from_here, task,
                                                     shutdown_behavior);
}

bool SequencedWorkerPool::PostSequencedWorkerTask(SequenceToken token, const Location& from_here,
                                                  const Closure& task) {
  return PostSequencedWorkerTaskWithShutdownBehavior(token, from_here, task, WORKER_SHUTDOWN_BLOCK);
}

bool SequencedWorkerPool::PostSequencedWorkerTaskWithShutdownBehavior(
    SequenceToken token, const Location& from_here, const Closure& task,
    WorkerShutdown shutdown_behavior) {
  DCHECK(!task.is_null()) << from_here.ToString();
  return !task.is_null() && core_->Post({token, shutdown_behavior, from_here, task});
}

bool SequencedWorkerPool::PostNamedSequencedWorkerTask(const std::string& token_name,
                                                       const Location& from_here,
                                                       const Closure& task) {
  DCHECK(!token_name.empty());
  return PostSequencedWorkerTask(GetNamedSequenceToken(token_name), from_here, task);
}

bool SequencedWorkerPool::PostDelayedTask(const Location& from_here, const Closure& task,
                                          TimeDelta delay) {
  DCHECK_EQ(delay.InMillisecondsRoundedUp(), 0);
  return PostWorkerTask(from_here, task);
}

bool SequencedWorkerPool::RunsTasksOnCurrentThread() const {
  return core_->CurrentWorkersToken().has_value();
}

bool SequencedWorkerPool::IsRunningSequenceOnCurrentThread(SequenceToken token) const {
  return core_->CurrentWorkersToken() == token;
}

void SequencedWorkerPool::Shutdown() {
  DCHECK_AS(constructor_message_loop_ && constructor_message_loop_->BelongsToCurrentThread(),
            "constructor_message_loop_->BelongsToCurrentThread()");
  core_->Shutdown();
}

void SequencedWorkerPool::FlushForTesting() { core_->Flush(); }

void SequencedWorkerPool::SignalHasWorkForTesting() { core_->SignalHasWork(); }

}  // namespace qx
