#pragma once

#include "qxutil/base/export.h"
#include "qxutil/base/ref_counted.h"
#include "qxutil/threading/task_runner.h"

namespace qx {

/// Makes a runner known as its thread's own for as long as the handle exists. A thread has at most
/// one; a MessageLoop makes one for its proxy.
class QX_API ThreadTaskRunnerHandle {
 public:
  /// `task_runner` must belong to the calling thread.
  explicit ThreadTaskRunnerHandle(scoped_refptr<SingleThreadTaskRunner> task_runner);
  ThreadTaskRunnerHandle(const ThreadTaskRunnerHandle&) = delete;
  ThreadTaskRunnerHandle& operator=(const ThreadTaskRunnerHandle&) = delete;
  ~ThreadTaskRunnerHandle();

  /// The calling thread's runner. Without a handle, a DCHECK fails and the result is null.
  static scoped_refptr<SingleThreadTaskRunner> Current();

 private:
  const scoped_refptr<SingleThreadTaskRunner> task_runner_;
};

}  // namespace qx
