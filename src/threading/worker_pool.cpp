#include "qxutil/threading/worker_pool.h"

#include <memory>

#include "qxutil/base/lazy_instance.h"
#include "qxutil/base/logging.h"
#include "qxutil/base/thread_local.h"
#include "qxutil/base/windows.h"
#include "qxutil/threading/pending_task.h"
#include "qxutil/threading/post_task_and_reply_impl.h"

namespace qx {
namespace {

// Not the at-exit manager's to free: tasks may still be running when that goes.
ThreadLocalPointer<const PendingTask>& RunningTask() {
  static ThreadLocalPointer<const PendingTask> task;
  return task;
}

DWORD WINAPI RunWorkItem(void* context) {
  const std::unique_ptr<PendingTask> pending(static_cast<PendingTask*>(context));
  RunningTask().Set(pending.get());
  pending->task.Run();
  RunningTask().Set(nullptr);
  return 0;
}

class PostTaskAndReplyWorkerPool final : public internal::PostTaskAndReplyImpl {
 public:
  explicit PostTaskAndReplyWorkerPool(bool task_is_slow) : task_is_slow_(task_is_slow) {}

 private:
  bool PostTask(const tracked_objects::Location& from_here, const Closure& task) override {
    return WorkerPool::PostTask(from_here, task, task_is_slow_);
  }

  const bool task_is_slow_;
};

class WorkerPoolTaskRunner final : public TaskRunner {
 public:
  explicit WorkerPoolTaskRunner(bool tasks_are_slow) : tasks_are_slow_(tasks_are_slow) {}

  bool PostDelayedTask(const tracked_objects::Location& from_here, const Closure& task,
                       TimeDelta delay) override {
    DCHECK_EQ(delay.InMillisecondsRoundedUp(), 0)
        << "WorkerPoolTaskRunner does not support non-zero delays";
    return WorkerPool::PostTask(from_here, task, tasks_are_slow_);
  }

  bool RunsTasksOnCurrentThread() const override { return WorkerPool::RunsTasksOnCurrentThread(); }

 private:
  const bool tasks_are_slow_;
};

struct TaskRunners {
  const scoped_refptr<TaskRunner> ordinary = new WorkerPoolTaskRunner(false);
  const scoped_refptr<TaskRunner> slow = new WorkerPoolTaskRunner(true);
};

constinit LeakyLazyInstance<TaskRunners> g_task_runners;

}  // namespace

bool WorkerPool::PostTask(const tracked_objects::Location& from_here, const Closure& task,
                          bool task_is_slow) {
  DCHECK(!task.is_null()) << from_here.ToString();
  if (task.is_null()) return false;

  auto pending = std::make_unique<PendingTask>(from_here, task);
  const ULONG flags = task_is_slow ? WT_EXECUTELONGFUNCTION : WT_EXECUTEDEFAULT;
  if (!::QueueUserWorkItem(&RunWorkItem, pending.get(), flags)) return false;
  pending.release();  // Now the work item's.
  return true;
}

bool WorkerPool::PostTaskAndReply(const tracked_objects::Location& from_here, const Closure& task,
                                  const Closure& reply, bool task_is_slow) {
  return PostTaskAndReplyWorkerPool(task_is_slow).PostTaskAndReply(from_here, task, reply);
}

bool WorkerPool::RunsTasksOnCurrentThread() { return RunningTask().Get() != nullptr; }

const scoped_refptr<TaskRunner>& WorkerPool::GetTaskRunner(bool tasks_are_slow) {
  const TaskRunners& runners = g_task_runners.Get();
  return tasks_are_slow ? runners.slow : runners.ordinary;
}

}  // namespace qx
