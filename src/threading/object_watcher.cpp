#include "qxutil/threading/object_watcher.h"

#include <utility>

#include "qxutil/base/bind.h"
#include "qxutil/base/location.h"
#include "qxutil/base/logging.h"

namespace qx::win {

ObjectWatcher::ObjectWatcher() = default;

ObjectWatcher::~ObjectWatcher() { Cancel(); }

bool ObjectWatcher::Watch(HANDLE object, Delegate* delegate) {
  CHECK(delegate);
  if (!delegate) return false;
  if (wait_handle_) {
    NOTREACHED() << "Already watching an object";
    return false;
  }
  origin_loop_ = MessageLoop::current();
  DCHECK(origin_loop_);
  if (!origin_loop_) return false;

  signal_closure_ = Bind(&ObjectWatcher::DeliverSignal, weak_owner_.GetWeakPtr(), delegate);
  HANDLE wait = nullptr;
  // The callback only posts, so it may run on the thread that waits.
  if (!::RegisterWaitForSingleObject(&wait, object, &DoneWaiting, this, INFINITE,
                                     WT_EXECUTEONLYONCE | WT_EXECUTEINWAITTHREAD)) {
    const DWORD error = ::GetLastError();
    NOTREACHED() << "RegisterWaitForSingleObject failed: " << error;
    signal_closure_.Reset();
    return false;
  }
  watched_object_ = object;
  wait_handle_ = wait;
  origin_loop_->AddDestructionObserver(this);
  return true;
}

bool ObjectWatcher::Cancel() {
  if (!wait_handle_) return false;
  DCHECK(origin_loop_ == MessageLoop::current());

  // This waits for a DoneWaiting() under way, after which no other thread uses the members.
  if (!::UnregisterWaitEx(wait_handle_, INVALID_HANDLE_VALUE)) {
    const DWORD error = ::GetLastError();
    NOTREACHED() << "UnregisterWaitEx failed: " << error;
    return false;
  }
  weak_owner_.Invalidate();
  signal_closure_.Reset();
  watched_object_ = nullptr;
  wait_handle_ = nullptr;
  origin_loop_->RemoveDestructionObserver(this);
  return true;
}

void ObjectWatcher::DoneWaiting(void* watcher, BOOLEAN timed_out) {
  DCHECK(!timed_out);
  auto& self = *static_cast<ObjectWatcher*>(watcher);
  const tracked_objects::Location here("qx::win::ObjectWatcher::DoneWaiting", __FILE__, __LINE__,
                                       tracked_objects::GetProgramCounter());
  self.origin_loop_->PostTask(here, std::move(self.signal_closure_));
}

void ObjectWatcher::WillDestroyCurrentMessageLoop() { Cancel(); }

void ObjectWatcher::DeliverSignal(Delegate* delegate) {
  const HANDLE object = watched_object_;
  Cancel();
  delegate->OnSignaled(object);
}

}  // namespace qx::win
