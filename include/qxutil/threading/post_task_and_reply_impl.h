#pragma once

#include "qxutil/base/callback.h"
#include "qxutil/base/export.h"
#include "qxutil/base/location.h"

namespace qx::internal {

/// Gives TaskRunner::PostTaskAndReply() to anything that can post a task.
class QX_API PostTaskAndReplyImpl {
 public:
  /// This object need not outlive the call.
  bool PostTaskAndReply(const tracked_objects::Location& from_here, const Closure& task,
                        const Closure& reply);

 protected:
  ~PostTaskAndReplyImpl() = default;

 private:
  /// Posts to where the task is to run. False if that refuses it.
  virtual bool PostTask(const tracked_objects::Location& from_here, const Closure& task) = 0;
};

}  // namespace qx::internal
