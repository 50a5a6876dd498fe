#pragma once

#include "qxutil/base/export.h"
#include "qxutil/base/lock.h"
#include "qxutil/threading/message_loop_proxy.h"

namespace qx {

class MessageLoop;

/// The one proxy that each MessageLoop makes for itself. The loop holds a reference until it has
/// cut the tie, so the inherited OnDestruct() may delete the proxy on any thread.
class QX_API MessageLoopProxyImpl : public MessageLoopProxy {
 public:
  bool PostDelayedTask(const tracked_objects::Location& from_here, const Closure& task,
                       TimeDelta delay) override;
  bool PostNonNestableDelayedTask(const tracked_objects::Location& from_here, const Closure& task,
                                  TimeDelta delay) override;
  bool RunsTasksOnCurrentThread() const override;

 protected:
  ~MessageLoopProxyImpl() override;

 private:
  friend class MessageLoop;

  MessageLoopProxyImpl();

  virtual void WillDestroyCurrentMessageLoop();
  bool Forward(const tracked_objects::Location& from_here, const Closure& task, TimeDelta delay,
               bool nestable);

  mutable Lock message_loop_lock_;
  MessageLoop* target_message_loop_;
};

}  // namespace qx
