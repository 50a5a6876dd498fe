#pragma once

#include <atomic>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "qxutil/base/export.h"

namespace qx {
namespace subtle {

/// A reference count for use on one thread. It starts at 0.
class QX_API RefCountedBase {
 public:
  RefCountedBase() = default;
  RefCountedBase(const RefCountedBase&) = delete;
  RefCountedBase& operator=(const RefCountedBase&) = delete;

  bool HasOneRef() const { return count_ == 1; }

  void AddRef() const { ++count_; }

  /// True if that was the last reference: the caller then destroys the object.
  bool Release() const { return --count_ == 0; }

 private:
  mutable int32_t count_ = 0;
};

/// A reference count that any thread may change. It starts at 0.
class QX_API RefCountedThreadSafeBase {
 public:
  RefCountedThreadSafeBase() = default;
  RefCountedThreadSafeBase(const RefCountedThreadSafeBase&) = delete;
  RefCountedThreadSafeBase& operator=(const RefCountedThreadSafeBase&) = delete;

  /// Reliable only if no other thread can be adding a reference.
  bool HasOneRef() const { return count_.load(std::memory_order_acquire) == 1; }

  void AddRef() const { count_.fetch_add(1, std::memory_order_relaxed); }

  /// True for the one caller that drops the last reference, which then destroys the object.
  bool Release() const { return count_.fetch_sub(1, std::memory_order_acq_rel) == 1; }

 private:
  mutable std::atomic<int32_t> count_ = 0;
};

}  // namespace subtle

template <class T>
struct DefaultRefCountedThreadSafeTraits;

/// The base of a class `T` whose objects threads share through scoped_refptr. The thread that drops
/// the last reference calls `Traits::Destruct(const T*)`, which by default deletes the object.
///
///     class Cache : public qx::RefCountedThreadSafe<Cache> {
///       friend class qx::RefCountedThreadSafe<Cache>;
///       ~Cache();  // Private, so that only the last reference can delete it.
///     };
template <class T, class Traits = DefaultRefCountedThreadSafeTraits<T>>
class RefCountedThreadSafe : public subtle::RefCountedThreadSafeBase {
 public:
  void Release() const {
    if (RefCountedThreadSafeBase::Release()) Traits::Destruct(static_cast<const T*>(this));
  }

 protected:
  RefCountedThreadSafe() = default;
  ~RefCountedThreadSafe() = default;

 private:
  friend Traits;

  // Out of line: inlined, it makes GCC warn of a use after free wherever two references meet.
  [[gnu::noinline]] static void DeleteInternal(const T* object) { delete object; }
};

/// Deletes an object as soon as its last reference goes.
template <class T>
struct DefaultRefCountedThreadSafeTraits {
  static void Destruct(const T* object) { RefCountedThreadSafe<T>::DeleteInternal(object); }
};

/// Holds one reference to an object that has AddRef() and Release(), or is null.
///
///     qx::scoped_refptr<Cache> cache = new Cache;
template <class T>
class scoped_refptr {
 public:
  constexpr scoped_refptr() = default;

  /// Adds a reference. Implicit, since the count is in the object and so cannot be split in two.
  scoped_refptr(T* object) : object_(object) {
    if (object_) object_->AddRef();
  }
  scoped_refptr(const scoped_refptr& other) : scoped_refptr(other.object_) {}
  template <class U>
  requires std::convertible_to<U*, T*> scoped_refptr(const scoped_refptr<U>& other)
      : scoped_refptr(other.get()) {}
  scoped_refptr(scoped_refptr&& other) noexcept { swap(other); }

  /// The old object is released last, so its destructor already sees the new value here.
  scoped_refptr& operator=(scoped_refptr other) noexcept {
    swap(other);
    return *this;
  }

  ~scoped_refptr() {
    if (object_) object_->Release();
  }

  T* get() const { return object_; }
  T& operator*() const { return *object_; }
  T* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

  /// Drops the reference and becomes null.
  void reset() { scoped_refptr().swap(*this); }

  void swap(scoped_refptr& other) noexcept { std::swap(object_, other.object_); }

  bool operator==(const scoped_refptr&) const = default;
  bool operator==(const T* object) const { return object_ == object; }

 private:
  T* object_ = nullptr;
};

}  // namespace qx
