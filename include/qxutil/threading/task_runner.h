#pragma once

#include "qxutil/base/callback.h"
#include "qxutil/base/export.h"
#include "qxutil/base/location.h"
#include "qxutil/base/ref_counted.h"
#include "qxutil/base/time.h"

namespace qx {

class TaskRunner;

/// Hands a runner whose last reference has gone to its OnDestruct().
struct QX_API TaskRunnerTraits {
  static void Destruct(const TaskRunner* task_runner);
};

/// Something that runs closures later: a message loop, a pool, or a sequence of a pool. It promises
/// no order and no thread. Any thread may call it, even after what ran the tasks has gone.
///
/// A post returns false if the task will certainly not run, and true if it may.
class QX_API TaskRunner : public RefCountedThreadSafe<TaskRunner, TaskRunnerTraits> {
 public:
  /// Posts a task that is not to run before `delay` has passed.
  virtual bool PostDelayedTask(const tracked_objects::Location& from_here, const Closure& task,
                               TimeDelta delay) = 0;

  /// True if tasks posted here may run on the calling thread.
  virtual bool RunsTasksOnCurrentThread() const = 0;

  /// Posts a task without a delay.
  bool PostTask(const tracked_objects::Location& from_here, const Closure& task);

  /// Runs `task` here, then `reply` on the calling thread's message loop; false without such a
  /// loop. What the two have bound is released on the calling thread only, the task's before the
  /// reply runs. If either is dropped unrun, it is never released.
  bool PostTaskAndReply(const tracked_objects::Location& from_here, const Closure& task,
                        const Closure& reply);

 protected:
  friend struct TaskRunnerTraits;

  TaskRunner() = default;
  virtual ~TaskRunner();

  /// Called on the thread that dropped the last reference. By default it deletes the runner.
  virtual void OnDestruct() const;
};

/// A runner whose tasks run one at a time, those without a delay in the order of posting.
class QX_API SequencedTaskRunner : public TaskRunner {
 public:
  /// Posts a task that does not run inside another task's nested run.
  virtual bool PostNonNestableDelayedTask(const tracked_objects::Location& from_here,
                                          const Closure& task, TimeDelta delay) = 0;

  /// Posts `deleter(object)` as a non-nestable task.
  bool DeleteSoonInternal(const tracked_objects::Location& from_here, void (*deleter)(const void*),
                          const void* object);

 protected:
  ~SequencedTaskRunner() override;
};

/// A sequenced runner whose tasks all run on one thread.
class QX_API SingleThreadTaskRunner : public SequencedTaskRunner {
 public:
  bool BelongsToCurrentThread() const { return RunsTasksOnCurrentThread(); }

 protected:
  ~SingleThreadTaskRunner() override;
};

}  // namespace qx
