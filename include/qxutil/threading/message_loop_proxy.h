#pragma once

#include "qxutil/base/export.h"
#include "qxutil/base/ref_counted.h"
#include "qxutil/threading/task_runner.h"

namespace qx {

/// The way to post to a MessageLoop that may go away. Once it has, posts return false and
/// BelongsToCurrentThread() is false on every thread.
class QX_API MessageLoopProxy : public SingleThreadTaskRunner {
 public:
  /// The proxy of the calling thread's loop; null if there is no loop.
  static scoped_refptr<MessageLoopProxy> current();

 protected:
  MessageLoopProxy();
  ~MessageLoopProxy() override;
};

}  // namespace qx
