#pragma once

#include "qxutil/base/callback.h"
#include "qxutil/base/export.h"
#include "qxutil/base/location.h"
#include "qxutil/base/ref_counted.h"
#include "qxutil/threading/task_runner.h"

namespace qx {

/// Runs single tasks on the system's thread pool, several at once and in no order. Nothing waits
/// for them when the process ends. Any thread may call any of this.
class QX_API WorkerPool {
 public:
  WorkerPool() = delete;

  /// Queues the task; false if it is null or the system refuses it. Call a task slow if it may
  /// block for long, so that the system adds a thread instead of queuing others behind it.
  static bool PostTask(const tracked_objects::Location& from_here, const Closure& task,
                       bool task_is_slow);

  /// As PostTask(), and then runs `reply` on the calling thread, which must have a message loop.
  /// After false, neither runs.
  static bool PostTaskAndReply(const tracked_objects::Location& from_here, const Closure& task,
                               const Closure& reply, bool task_is_slow);

  /// True only inside a task that was posted here.
  static bool RunsTasksOnCurrentThread();

  /// One of two runners, which last as long as the process. They report a delay and ignore it.
  static const scoped_refptr<TaskRunner>& GetTaskRunner(bool tasks_are_slow);
};

}  // namespace qx
