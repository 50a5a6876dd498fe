#pragma once

#include "qxutil/base/callback.h"
#include "qxutil/base/export.h"
#include "qxutil/base/weak_ptr.h"
#include "qxutil/base/windows.h"
#include "qxutil/threading/message_loop.h"

namespace qx::win {

/// Calls a delegate once, from the calling thread's MessageLoop, when a kernel object is signalled.
/// It needs no thread of its own. Use it on one thread. Destroying it, or the loop, ends the watch.
class QX_API ObjectWatcher : public MessageLoop::DestructionObserver {
 public:
  class Delegate {
   public:
    virtual ~Delegate() = default;

    /// The watch has ended by now, so this may start another or destroy the watcher.
    virtual void OnSignaled(HANDLE object) = 0;
  };

  ObjectWatcher();
  ObjectWatcher(const ObjectWatcher&) = delete;
  ObjectWatcher& operator=(const ObjectWatcher&) = delete;
  ~ObjectWatcher() override;

  /// Starts a watch, which `object` and `delegate` must outlive. False, with a failed check, if the
  /// delegate is null, a watch is active, the thread has no loop, or the system refuses.
  bool Watch(HANDLE object, Delegate* delegate);

  /// Ends the watch: the delegate is not called, even if the object has been signalled already.
  /// False if there was none, or the system refuses.
  bool Cancel();

 private:
  static void CALLBACK DoneWaiting(void* watcher, BOOLEAN timed_out);
  void WillDestroyCurrentMessageLoop() override;
  void DeliverSignal(Delegate* delegate);

  WeakPtrFactory<ObjectWatcher> weak_owner_{this};
  Closure signal_closure_;
  HANDLE watched_object_ = nullptr;
  HANDLE wait_handle_ = nullptr;
  MessageLoop* origin_loop_ = nullptr;
};

}  // namespace qx::win
