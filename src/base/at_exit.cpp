#include "qxutil/base/at_exit.h"

#include <atomic>
#include <utility>

#include "qxutil/base/bind.h"
#include "qxutil/base/logging.h"

namespace qx {
namespace {

constinit std::atomic<AtExitManager*> g_top_manager = nullptr;

}  // namespace

AtExitManager::AtExitManager() : AtExitManager(true) {}

AtExitManager::AtExitManager(bool shadow) : previous_(g_top_manager) {
  DCHECK(shadow || !g_top_manager);
  g_top_manager = this;
}

AtExitManager::~AtExitManager() {
  if (!g_top_manager) {
    NOTREACHED() << "Tried to ~AtExitManager without an AtExitManager";
    return;
  }
  DCHECK_OP_AS(this, ==, g_top_manager.load(), "this == g_top_manager");
  ProcessCallbacksNow();
  g_top_manager = previous_;
}

void AtExitManager::RegisterCallback(void (*func)(void*), void* argument) {
  DCHECK(func);
  if (func) RegisterTask(Bind(func, argument));
}

void AtExitManager::RegisterTask(Closure task) {
  AtExitManager* const manager = g_top_manager;
  if (!manager) {
    NOTREACHED() << "Tried to RegisterCallback without an AtExitManager";
    return;
  }
  const AutoLock hold(manager->lock_);
  if (!task.is_null()) manager->tasks_.push(std::move(task));
}

void AtExitManager::ProcessCallbacksNow() {
  AtExitManager* const manager = g_top_manager;
  if (!manager) {
    NOTREACHED() << "Tried to ProcessCallbacksNow without an AtExitManager";
    return;
  }
  const AutoLock hold(manager->lock_);
  while (!manager->tasks_.empty()) {
    // Pop before running: the callback may register another one.
    const Closure task = std::move(manager->tasks_.top());
    manager->tasks_.pop();
    task.Run();
  }
}

}  // namespace qx
