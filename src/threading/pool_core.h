#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/condition_variable.h"
#include "qxutil/base/lock.h"
#include "qxutil/threading/platform_thread.h"
#include "qxutil/threading/sequenced_worker_pool.h"
#include "threading/sequenced_task_queue.h"

namespace qx {

/// The workers of a SequencedWorkerPool and the state that they share.
class SequencedWorkerPool::PoolCore {
 public:
  PoolCore(SequencedWorkerPool* pool, size_t max_threads, std::string thread_name_prefix,
           TestingObserver* observer);

  /// Joins the workers, so none of them may be the caller.
  ~PoolCore();

  SequenceToken NewToken();
  SequenceToken NamedToken(const std::string& name);
  bool Post(detail::SequencedTask task);
  void SignalHasWork();
  void Flush();
  void Shutdown();

  /// The token of the task that the calling worker runs; nothing on any other thread.
  std::optional<SequenceToken> CurrentWorkersToken() const;

 private:
  class Worker;

  // These are called without the lock.
  bool StartWorker(Worker* worker);
  void ThreadLoop(Worker* worker);

  // These are called with the lock, which they release for a time.
  void RunTask(Worker* worker, detail::SequencedTask task, std::vector<Closure> discarded);
  void WaitForWork();
  void WaitForBlockingWork();

  // These are called with the lock.
  std::optional<detail::SequencedTask> TakeTask(std::vector<Closure>& discarded);
  Worker* PrepareWorker();
  Worker* PrepareWorkerIfWanted();
  void CountIdleWorker();
  bool IsIdle() const;
  bool CanShutDown() const;

  SequencedWorkerPool* const pool_;
  const size_t max_threads_;
  const std::string thread_name_prefix_;
  TestingObserver* const observer_;
  std::atomic<int32_t> last_token_id_ = 0;

  // Guards all that follows. It is never held while a task runs or a thread is created.
  mutable Lock lock_;
  ConditionVariable has_work_{&lock_};
  ConditionVariable is_idle_{&lock_};
  ConditionVariable can_shut_down_{&lock_};

  bool shutdown_called_ = false;
  std::map<std::string, SequenceToken> named_tokens_;

  // A worker is kept in the first until it enters its loop, and in the second from then on.
  std::unique_ptr<Worker> worker_being_created_;
  std::map<PlatformThreadId, std::unique_ptr<Worker>> workers_;

  // Workers that wait for work or, after shutdown, have left their loop.
  size_t idle_workers_ = 0;

  // Tasks that Shutdown() waits for: pending BLOCK ones, and running BLOCK and SKIP ones.
  size_t blocking_tasks_ = 0;

  detail::SequencedTaskQueue pending_tasks_;
};

}  // namespace qx
