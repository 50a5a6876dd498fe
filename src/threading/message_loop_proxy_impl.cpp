#include "qxutil/threading/message_loop_proxy_impl.h"

#include "qxutil/threading/message_loop.h"

namespace qx {

MessageLoopProxyImpl::MessageLoopProxyImpl() : target_message_loop_(MessageLoop::current()) {}

MessageLoopProxyImpl::~MessageLoopProxyImpl() = default;

bool MessageLoopProxyImpl::PostDelayedTask(const tracked_objects::Location& from_here,
                                           const Closure& task, TimeDelta delay) {
  return Forward(from_here, task, delay, /*nestable=*/true);
}

bool MessageLoopProxyImpl::PostNonNestableDelayedTask(const tracked_objects::Location& from_here,
                                                      const Closure& task, TimeDelta delay) {
  return Forward(from_here, task, delay, /*nestable=*/false);
}

bool MessageLoopProxyImpl::RunsTasksOnCurrentThread() const {
  const AutoLock hold(message_loop_lock_);
  return target_message_loop_ && target_message_loop_ == MessageLoop::current();
}

void MessageLoopProxyImpl::WillDestroyCurrentMessageLoop() {
  const AutoLock hold(message_loop_lock_);
  target_message_loop_ = nullptr;
}

bool MessageLoopProxyImpl::Forward(const tracked_objects::Location& from_here, const Closure& task,
                                   TimeDelta delay, bool nestable) {
  const AutoLock hold(message_loop_lock_);
  return target_message_loop_ &&
         target_message_loop_->AddToIncomingQueue(from_here, Closure(task), delay, nestable);
}

}  // namespace qx
