#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

#include "qxutil/base/export.h"

namespace qx {
namespace internal {

/// A lazy instance's address, or one of the two values below.
using LazyState = std::atomic<uintptr_t>;
inline constexpr uintptr_t kLazyUnbuilt = 0;
inline constexpr uintptr_t kLazyBeingBuilt = 1;

/// True if the caller is the thread that must build the instance; false once another has.
QX_API bool NeedsLazyInstance(LazyState* state);

/// Yields while another thread builds the instance, and returns the state that it left.
QX_API uintptr_t WaitForInstance(const LazyState* state);

/// Publishes `instance`, and has `destroy(lazy_instance)` called at exit unless `destroy` is null.
QX_API void CompleteLazyInstance(LazyState* state, void* instance, void (*destroy)(void*),
                                 void* lazy_instance);

}  // namespace internal

/// When a LazyInstance is destroyed.
enum class LazyLifetime {
  kUntilAtExit,  ///< By the AtExitManager, which should exist at first use. A later use rebuilds
                 ///< it.
  kLeaky,        ///< Never. It needs no AtExitManager, and threads may use it during shutdown.
};

/// A process-wide `T`, built on first use. It runs no code when its module loads or unloads.
///
///     constinit qx::LazyInstance<Registry> g_registry;
///     g_registry.Get().Add(name);
template <class T, LazyLifetime kLifetime = LazyLifetime::kUntilAtExit>
class LazyInstance {
 public:
  constexpr LazyInstance() = default;

  /// The instance. Any number of threads may ask at once: one builds it while the others wait.
  /// T's constructor must not ask for it.
  T& Get() {
    const uintptr_t state = state_.load(std::memory_order_acquire);
    if (state <= internal::kLazyBeingBuilt && internal::NeedsLazyInstance(&state_)) Build();
    return *instance();
  }

 private:
  T* instance() { return std::launder(reinterpret_cast<T*>(storage_)); }

  void Build() {
    try {
      new (storage_) T();
    } catch (...) {
      // Otherwise every later caller would wait for ever.
      state_.store(internal::kLazyUnbuilt, std::memory_order_release);
      throw;
    }
    internal::CompleteLazyInstance(&state_, storage_,
                                   kLifetime == LazyLifetime::kLeaky ? nullptr : &Destroy, this);
  }

  static void Destroy(void* lazy_instance) {
    auto* self = static_cast<LazyInstance*>(lazy_instance);
    self->instance()->~T();
    self->state_.store(internal::kLazyUnbuilt, std::memory_order_release);
  }

  internal::LazyState state_ = internal::kLazyUnbuilt;
  alignas(T) std::byte storage_[sizeof(T)] = {};
};

/// A LazyInstance that is never destroyed.
template <class T>
using LeakyLazyInstance = LazyInstance<T, LazyLifetime::kLeaky>;

}  // namespace qx
