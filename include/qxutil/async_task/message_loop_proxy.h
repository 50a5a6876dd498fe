#pragma once

#include <cstdint>

#include "qxutil/async_task/lock.h"
#include "qxutil/async_task/message_loop.h"
#include "qxutil/async_task/ref_counted.h"
#include "qxutil/async_task/task.h"
#include "qxutil/base/export.h"

namespace async_task {

class MessageLoopProxy;

/// Hands a proxy whose last reference has gone to its OnDestruct().
struct QX_API MessageLoopProxyTraits {
  static void Destruct(const MessageLoopProxy* proxy);
};

/// The way for any thread to post to a MessageLoop that may go away.
class QX_API MessageLoopProxy
    : public RefCountedThreadSafe<MessageLoopProxy, MessageLoopProxyTraits> {
 public:
  /// A new proxy for the calling thread's loop. Without a loop, it refuses every post.
  static scoped_refptr<MessageLoopProxy> CreateForCurrentThread();

  /// As the loop's own, but these always take the task: if the loop is gone or refuses posts, they
  /// delete it and return false.
  virtual bool PostTask(Task* task) = 0;
  virtual bool PostDelayedTask(Task* task, int64_t delay_ms) = 0;
  virtual bool PostNonNestableTask(Task* task) = 0;
  virtual bool PostNonNestableDelayedTask(Task* task, int64_t delay_ms) = 0;

  /// True if the loop exists and is the calling thread's.
  virtual bool BelongsToCurrentThread() = 0;

 protected:
  friend struct MessageLoopProxyTraits;

  MessageLoopProxy() = default;
  virtual ~MessageLoopProxy();

  /// Called on the thread that dropped the last reference. By default it deletes the proxy.
  virtual void OnDestruct() const;
};

/// What CreateForCurrentThread() makes. While the loop exists, it is deleted on the loop's thread.
class QX_API MessageLoopProxyImpl : public MessageLoopProxy,
                                    public MessageLoop::DestructionObserver {
 public:
  bool PostTask(Task* task) override;
  bool PostDelayedTask(Task* task, int64_t delay_ms) override;
  bool PostNonNestableTask(Task* task) override;
  bool PostNonNestableDelayedTask(Task* task, int64_t delay_ms) override;
  bool BelongsToCurrentThread() override;
  void OnDestruct() const override;
  void WillDestroyCurrentMessageLoop() override;

 private:
  friend class MessageLoopProxy;
  friend class DeleteTask<MessageLoopProxyImpl>;

  MessageLoopProxyImpl();
  ~MessageLoopProxyImpl() override;

  bool PostTaskHelper(Task* task, int64_t delay_ms, bool nestable);

  mutable Lock lock_;
  MessageLoop* target_loop_;
};

}  // namespace async_task
