#pragma once

#include <stack>

#include "qxutil/base/callback.h"
#include "qxutil/base/export.h"
#include "qxutil/base/lock.h"

namespace qx {

/// Runs clean-up callbacks, newest first, at a moment of the program's choosing and not under the
/// loader's lock. The library's lazily built objects rely on it, so make one first thing in main().
///
/// Managers nest: the newest is the current one. Make and destroy them in stack order, while no
/// other thread uses them. The static functions may be called on any thread.
class QX_API AtExitManager {
 public:
  AtExitManager();

  /// Runs the callbacks, and makes the previous manager current again.
  ~AtExitManager();

  /// Adds a callback to the current manager. Without a manager it is dropped and never runs.
  static void RegisterCallback(void (*func)(void*), void* argument);
  static void RegisterTask(Closure task);

  /// Runs and removes the current manager's callbacks. One that is registered by a running callback
  /// runs next; other threads that register wait until all have run.
  static void ProcessCallbacksNow();

 protected:
  /// Unless `shadow`, a DCHECK fails if a manager already exists.
  explicit AtExitManager(bool shadow);

 private:
  Lock lock_;
  std::stack<Closure> tasks_;
  AtExitManager* const previous_;
};

/// A manager meant to sit on top of another: what is registered in its scope ends with its scope.
class ShadowingAtExitManager : public AtExitManager {
 public:
  ShadowingAtExitManager() : AtExitManager(true) {}
};

}  // namespace qx
