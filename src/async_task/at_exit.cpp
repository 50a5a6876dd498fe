#include "qxutil/async_task/at_exit.h"

#include <atomic>

namespace async_task {
namespace {

constinit std::atomic<AtExitManager*> g_manager = nullptr;

}  // namespace

AtExitManager::AtExitManager() { g_manager = this; }

AtExitManager::~AtExitManager() {
  ProcessCallbacksNow();
  g_manager = nullptr;
}

void AtExitManager::RegisterCallback(void (*func)(void*), void* argument) {
  AtExitManager* const manager = g_manager;
  if (!manager || !func) return;
  const qx::AutoLock hold(manager->lock_);
  manager->callbacks_.emplace_back(func, argument);
}

void AtExitManager::ProcessCallbacksNow() {
  AtExitManager* const manager = g_manager;
  if (!manager) return;
  const qx::AutoLock hold(manager->lock_);
  while (!manager->callbacks_.empty()) {
    const auto [func, argument] = manager->callbacks_.back();
    manager->callbacks_.pop_back();
    func(argument);
  }
}

}  // namespace async_task
