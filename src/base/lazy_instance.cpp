#include "qxutil/base/lazy_instance.h"

#include "qxutil/base/at_exit.h"
#include "qxutil/base/windows.h"

namespace qx::internal {

bool NeedsLazyInstance(LazyState* state) {
  // The wait ends unbuilt if the other thread's constructor threw.
  do {
    uintptr_t expected = kLazyUnbuilt;
    if (state->compare_exchange_strong(expected, kLazyBeingBuilt, std::memory_order_acquire)) {
      return true;
    }
  } while (WaitForInstance(state) == kLazyUnbuilt);
  return false;
}

uintptr_t WaitForInstance(const LazyState* state) {
  uintptr_t value;
  while ((value = state->load(std::memory_order_acquire)) == kLazyBeingBuilt) ::Sleep(0);
  return value;
}

void CompleteLazyInstance(LazyState* state, void* instance, void (*destroy)(void*),
                          void* lazy_instance) {
  state->store(reinterpret_cast<uintptr_t>(instance), std::memory_order_release);
  if (destroy) AtExitManager::RegisterCallback(destroy, lazy_instance);
}

}  // namespace qx::internal
