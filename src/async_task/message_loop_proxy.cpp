#include "qxutil/async_task/message_loop_proxy.h"

namespace async_task {

void MessageLoopProxyTraits::Destruct(const MessageLoopProxy* proxy) { proxy->OnDestruct(); }

scoped_refptr<MessageLoopProxy> MessageLoopProxy::CreateForCurrentThread() {
  return new MessageLoopProxyImpl;
}

MessageLoopProxy::~MessageLoopProxy() = default;

void MessageLoopProxy::OnDestruct() const { delete this; }

MessageLoopProxyImpl::MessageLoopProxyImpl() : target_loop_(MessageLoop::current()) {
  if (target_loop_) target_loop_->AddDestructionObserver(this);
}

MessageLoopProxyImpl::~MessageLoopProxyImpl() {
  const qx::AutoLock hold(lock_);
  if (target_loop_) target_loop_->RemoveDestructionObserver(this);
}

bool MessageLoopProxyImpl::PostTask(Task* task) {
  return PostTaskHelper(task, 0, /*nestable=*/true);
}

bool MessageLoopProxyImpl::PostDelayedTask(Task* task, int64_t delay_ms) {
  return PostTaskHelper(task, delay_ms, /*nestable=*/true);
}

bool MessageLoopProxyImpl::PostNonNestableTask(Task* task) {
  return PostTaskHelper(task, 0, /*nestable=*/false);
}

bool MessageLoopProxyImpl::PostNonNestableDelayedTask(Task* task, int64_t delay_ms) {
  return PostTaskHelper(task, delay_ms, /*nestable=*/false);
}

bool MessageLoopProxyImpl::BelongsToCurrentThread() {
  const qx::AutoLock hold(lock_);
  return target_loop_ && target_loop_ == MessageLoop::current();
}

void MessageLoopProxyImpl::OnDestruct() const {
  {
    const qx::AutoLock hold(lock_);
    if (target_loop_ && target_loop_ != MessageLoop::current()) {
      // Only the loop's thread may take the proxy off its observers, so this cannot be refused.
      target_loop_->Enqueue(new DeleteTask(this), 0, /*nestable=*/false, /*priority=*/false);
      return;
    }
  }
  delete this;
}

void MessageLoopProxyImpl::WillDestroyCurrentMessageLoop() {
  const qx::AutoLock hold(lock_);
  target_loop_ = nullptr;
}

bool MessageLoopProxyImpl::PostTaskHelper(Task* task, int64_t delay_ms, bool nestable) {
  {
    const qx::AutoLock hold(lock_);
    if (target_loop_ &&
        target_loop_->PostTask_Helper(task, delay_ms, nestable, /*priority=*/false)) {
      return true;
    }
  }
  // Outside the lock, since the destructor may do anything.
  delete task;
  return false;
}

}  // namespace async_task
