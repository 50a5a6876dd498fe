#pragma once

#include <atomic>
#include <cstdint>

#include "qxutil/base/ref_counted.h"

namespace async_task {

using qx::scoped_refptr;

namespace destruct {

/// Deletes an object as soon as its last reference goes. A class whose destructor is not public
/// makes this its friend.
template <class T>
struct RefCountedThreadPtrDestruct {
  // Out of line: inlined, it makes GCC warn of a use after free wherever two references meet.
  [[gnu::noinline]] static void Destruct(const T* object) { delete object; }
};

}  // namespace destruct

/// The base of a class `T` whose objects threads share through scoped_refptr. The count has 64 bits
/// and starts at 0. The thread that drops the last reference calls `Traits::Destruct(const T*)`.
template <class T, class Traits = destruct::RefCountedThreadPtrDestruct<T>>
class RefCountedThreadSafe {
 public:
  RefCountedThreadSafe(const RefCountedThreadSafe&) = delete;
  RefCountedThreadSafe& operator=(const RefCountedThreadSafe&) = delete;

  void AddRef() const { count_.fetch_add(1, std::memory_order_relaxed); }

  void Release() const {
    if (count_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      Traits::Destruct(static_cast<const T*>(this));
    }
  }

  /// True if there are exactly `count` references.
  bool IsEqual(int64_t count) const { return count_.load(std::memory_order_acquire) == count; }

 protected:
  RefCountedThreadSafe() = default;
  ~RefCountedThreadSafe() = default;

 private:
  mutable std::atomic<int64_t> count_ = 0;
};

}  // namespace async_task
