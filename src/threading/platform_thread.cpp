#include "qxutil/threading/platform_thread.h"

#include "base/wait_timeout.h"
#include "qxutil/base/callback.h"
#include "qxutil/base/logging.h"
#include "qxutil/base/scoped_resource.h"
#include "qxutil/base/thread_local.h"
#include "threading/system_thread.h"

namespace qx {
namespace {

ThreadLocalPointer<const char>& ThreadName() {
  static ThreadLocalPointer<const char> name;
  return name;
}

ScopedKernelHandle StartDelegate(size_t stack_size, PlatformThread::Delegate* delegate) {
  return detail::StartSystemThread(stack_size, [delegate] { delegate->ThreadMain(); });
}

}  // namespace

bool PlatformThread::Create(size_t stack_size, Delegate* delegate,
                            PlatformThreadHandle* thread_handle) {
  DCHECK(thread_handle);
  ScopedKernelHandle thread = StartDelegate(stack_size, delegate);
  if (!thread) return false;
  if (thread_handle) *thread_handle = thread.Detach();
  return true;
}

bool PlatformThread::CreateNonJoinable(size_t stack_size, Delegate* delegate) {
  return StartDelegate(stack_size, delegate).IsValid();
}

bool PlatformThread::CreateWithPriority(size_t stack_size, Delegate* delegate,
                                        PlatformThreadHandle* thread_handle,
                                        ThreadPriority priority) {
  if (!Create(stack_size, delegate, thread_handle)) return false;
  if (thread_handle) SetThreadPriority(*thread_handle, priority);
  return true;
}

void PlatformThread::Join(PlatformThreadHandle thread_handle) {
  DCHECK(thread_handle);
  const ScopedKernelHandle thread(thread_handle);
  const DWORD result = ::WaitForSingleObject(thread.Get(), INFINITE);
  if (result == WAIT_OBJECT_0) return;

  const DWORD error = ::GetLastError();
  internal::DoNothing(&error);
  internal::DoNothing(&result);
  internal::DoNothing(&thread_handle);
  CHECK(false);
}

void PlatformThread::Sleep(TimeDelta duration) {
  ::Sleep(detail::ToWaitTimeout(duration.InMillisecondsRoundedUp()));
}

void PlatformThread::YieldCurrentThread() { ::Sleep(0); }

PlatformThreadId PlatformThread::CurrentId() { return ::GetCurrentThreadId(); }

void PlatformThread::SetName(const char* name) {
  ThreadName().Set(name);
  detail::NameThreadInDebugger(name);
}

const char* PlatformThread::GetName() { return ThreadName().Get(); }

void PlatformThread::SetThreadPriority(PlatformThreadHandle thread_handle,
                                       ThreadPriority priority) {
  switch (priority) {
    case kThreadPriorityNormal:
      ::SetThreadPriority(thread_handle, THREAD_PRIORITY_NORMAL);
      break;
    case kThreadPriorityTimeCritical:
      ::SetThreadPriority(thread_handle, THREAD_PRIORITY_TIME_CRITICAL);
      break;
  }
}

}  // namespace qx
