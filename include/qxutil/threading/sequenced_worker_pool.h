#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "qxutil/base/callback.h"
#include "qxutil/base/export.h"
#include "qxutil/base/location.h"
#include "qxutil/base/ref_counted.h"
#include "qxutil/base/time.h"
#include "qxutil/threading/message_loop_proxy.h"
#include "qxutil/threading/task_runner.h"

namespace qx {

/// Runs tasks on threads of its own, which it starts as they are needed. Tasks that share a token
/// run one at a time, in the order of their posting; all others run in parallel, oldest first.
///
///     qx::scoped_refptr<qx::SequencedWorkerPool> pool = new qx::SequencedWorkerPool(3, "Disk");
///     pool->PostNamedSequencedWorkerTask("history", FROM_HERE, qx::Bind(&Append, line));
///     pool->Shutdown();
///
/// Create it on a thread with a message loop, and call Shutdown() there: until then the workers
/// keep the pool alive. If a worker drops the last reference, that loop deletes the pool. Any
/// thread may call the rest. The pool and its task runners report a delay and ignore it.
class QX_API SequencedWorkerPool : public TaskRunner {
  class PoolCore;

 public:
  /// What Shutdown() does about a task.
  enum WorkerShutdown {
    WORKER_SHUTDOWN_CONTINUE = 0,  ///< Drops it if pending; if running, lets it run on unawaited.
    WORKER_SHUTDOWN_SKIP = 1,      ///< Drops it if pending; if running, waits for it.
    WORKER_SHUTDOWN_BLOCK = 2,     ///< Waits until it has run. The default wherever none is given.
  };

  /// Stands for one sequence of the pool that gave it out. The default token stands for none.
  class SequenceToken {
   public:
    SequenceToken() = default;

    /// 1, 2, 3 and so on within a pool; 0 for the default token.
    int32_t id() const { return id_; }

    bool operator==(const SequenceToken&) const = default;

   private:
    friend class PoolCore;

    explicit SequenceToken(int32_t id) : id_(id) {}

    int32_t id_ = 0;
  };

  /// Lets a test follow the pool. It is called on any thread, and must outlive the pool.
  class TestingObserver {
   public:
    virtual ~TestingObserver() = default;

    /// An idle worker, if there is one, has been woken. The pool's lock may be held.
    virtual void OnWorkSignalled() = 0;

    /// Shutdown() is about to wait.
    virtual void OnShutdownWaitStart() = 0;

    /// The workers have been joined, and the pool is going.
    virtual void OnPoolCoreDestroyed() = 0;
  };

  /// Starts no thread yet. A maximum of 0 counts as 1. The workers will be named
  /// "<thread_name_prefix>Worker<number from 1>/<thread id>".
  SequencedWorkerPool(size_t max_threads, const std::string& thread_name_prefix);
  SequencedWorkerPool(size_t max_threads, const std::string& thread_name_prefix,
                      TestingObserver* observer);

  /// The token of a new sequence.
  SequenceToken GetSequenceToken();

  /// The same token for the same name, which must not be empty, for as long as the pool lives.
  SequenceToken GetNamedSequenceToken(const std::string& name);

  /// A new runner that posts to one sequence, and keeps the pool alive. It runs tasks on the
  /// current thread only while that is inside a task of the sequence.
  scoped_refptr<SequencedTaskRunner> GetSequencedTaskRunner(SequenceToken token);
  scoped_refptr<SequencedTaskRunner> GetSequencedTaskRunnerWithShutdownBehavior(
      SequenceToken token, WorkerShutdown shutdown_behavior);

  /// A new runner that posts outside any sequence, and keeps the pool alive.
  scoped_refptr<TaskRunner> GetTaskRunnerWithShutdownBehavior(WorkerShutdown shutdown_behavior);

  /// Queue a task. False if it is null, or if Shutdown() has been called, even for a post from a
  /// task that Shutdown() is waiting for.
  bool PostWorkerTask(const tracked_objects::Location& from_here, const Closure& task);
  bool PostWorkerTaskWithShutdownBehavior(const tracked_objects::Location& from_here,
                                          const Closure& task, WorkerShutdown shutdown_behavior);
  bool PostSequencedWorkerTask(SequenceToken token, const tracked_objects::Location& from_here,
                               const Closure& task);
  bool PostSequencedWorkerTaskWithShutdownBehavior(SequenceToken token,
                                                   const tracked_objects::Location& from_here,
                                                   const Closure& task,
                                                   WorkerShutdown shutdown_behavior);
  bool PostNamedSequencedWorkerTask(const std::string& token_name,
                                    const tracked_objects::Location& from_here,
                                    const Closure& task);
  bool PostDelayedTask(const tracked_objects::Location& from_here, const Closure& task,
                       TimeDelta delay) override;

  /// True on the pool's workers.
  bool RunsTasksOnCurrentThread() const override;

  /// True inside a task that was posted with `token`.
  bool IsRunningSequenceOnCurrentThread(SequenceToken token) const;

  /// Refuses all further tasks, and deals with the others as their WorkerShutdown says. A second
  /// call returns at once. If not one worker can be created, it gives up on the pending tasks.
  void Shutdown();

  /// Waits until no task is pending or running. Not for a worker to call.
  void FlushForTesting();

  /// Wakes an idle worker although there may be nothing to do.
  void SignalHasWorkForTesting();

 protected:
  ~SequencedWorkerPool() override;
  void OnDestruct() const override;

 private:
  const scoped_refptr<MessageLoopProxy> constructor_message_loop_;
  const std::unique_ptr<PoolCore> core_;
};

}  // namespace qx
