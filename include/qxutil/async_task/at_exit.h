#pragma once

#include <utility>
#include <vector>

#include "qxutil/async_task/lock.h"
#include "qxutil/base/export.h"

namespace async_task {

/// The older runtime's clean-up callbacks, apart from those of qx::AtExitManager. Managers do not
/// nest: a new one takes over, and the callbacks of the one before never run. Make and destroy them
/// while no other thread uses them. The static functions may be called on any thread.
class QX_API AtExitManager {
 public:
  AtExitManager();

  /// Runs the callbacks of the manager in force, which may be another. None is in force afterwards.
  ~AtExitManager();

  /// Adds a callback. It is silently dropped if it is null or no manager is in force.
  static void RegisterCallback(void (*func)(void*), void* argument);

  /// Runs and removes the callbacks, newest first. Other threads that register wait meanwhile.
  static void ProcessCallbacksNow();

 private:
  Lock lock_;
  std::vector<std::pair<void (*)(void*), void*>> callbacks_;
};

}  // namespace async_task
