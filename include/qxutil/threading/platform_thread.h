#pragma once

#include <cstddef>

#include "qxutil/base/export.h"
#include "qxutil/base/time.h"
#include "qxutil/base/windows.h"

namespace qx {

using PlatformThreadHandle = HANDLE;
using PlatformThreadId = DWORD;

enum ThreadPriority : int {
  kThreadPriorityNormal = 0,
  kThreadPriorityTimeCritical = 1,
};

/// Bare system threads. Thread and SimpleThread are easier to use. Any thread may call any of this.
class QX_API PlatformThread {
 public:
  /// What a new thread runs. It must stay alive until ThreadMain() returns.
  class QX_API Delegate {
   public:
    /// The whole life of the thread. It may delete the delegate.
    virtual void ThreadMain() = 0;

   protected:
    Delegate() = default;
    Delegate(const Delegate&) = default;
    Delegate& operator=(const Delegate&) = default;
    virtual ~Delegate() = default;
  };

  PlatformThread() = delete;

  /// Starts a thread and stores its handle, which the caller must pass to Join(). `stack_size` is
  /// the address space to reserve, or 0 for the program's default. On failure returns false and
  /// leaves `thread_handle` alone.
  static bool Create(size_t stack_size, Delegate* delegate, PlatformThreadHandle* thread_handle);

  /// Starts a thread that nobody will join.
  static bool CreateNonJoinable(size_t stack_size, Delegate* delegate);

  /// Create(), then SetThreadPriority(): the thread may begin at normal priority.
  static bool CreateWithPriority(size_t stack_size, Delegate* delegate,
                                 PlatformThreadHandle* thread_handle, ThreadPriority priority);

  /// Waits for the thread to end, and closes the handle. A CHECK fails if it cannot be waited for.
  static void Join(PlatformThreadHandle thread_handle);

  /// Suspends the calling thread for `duration`, rounded up to milliseconds. Zero or less only
  /// yields; 49.7 days or more never ends.
  static void Sleep(TimeDelta duration);

  /// Gives up the rest of the calling thread's time slice.
  static void YieldCurrentThread();

  /// The system's id of the calling thread.
  static PlatformThreadId CurrentId();

  /// Names the calling thread, for GetName() and for an attached debugger. The text is not copied:
  /// it must last as long as the thread.
  static void SetName(const char* name);

  /// What the calling thread last passed to SetName(), or null.
  static const char* GetName();

  /// A value that is not one of the enumerators changes nothing.
  static void SetThreadPriority(PlatformThreadHandle thread_handle, ThreadPriority priority);
};

}  // namespace qx
