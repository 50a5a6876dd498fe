#pragma once

// What the threads of both task runtimes are made of. Nothing here reports a failure: what one
// means is for the caller to say.

#include <cstddef>
#include <functional>

#include "qxutil/base/scoped_resource.h"
#include "qxutil/base/windows.h"

namespace qx::detail {

/// Runs `body` on a new thread, which then ends with exit code 0. A `stack_size` other than 0 is
/// reserved, not committed. The handle is empty if the thread cannot be created.
ScopedKernelHandle StartSystemThread(size_t stack_size, std::function<void()> body);

/// Holds back the thread that starts another until the new one has set itself up.
class StartHandshake {
 public:
  /// As StartSystemThread(), but a new thread must call Complete() before this returns. The handle
  /// is in `thread` before `body` begins, so that may use it. False if there is no new thread.
  bool StartAndWait(size_t stack_size, std::function<void()> body, ScopedKernelHandle& thread);

  /// Called once, by the new thread. The starter may destroy this object at any moment afterwards.
  void Complete();

 private:
  ScopedKernelHandle ready_;
};

/// Gives the calling thread a name in an attached debugger, which copies it. Without a debugger it
/// does nothing.
void NameThreadInDebugger(const char* name);

}  // namespace qx::detail
