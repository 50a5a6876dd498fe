#pragma once

#include <atomic>
#include <concepts>
#include <utility>

#include "qxutil/base/export.h"
#include "qxutil/base/logging.h"
#include "qxutil/base/ref_counted.h"

namespace qx {
namespace internal {

/// A share in the flag that says whether an object still exists.
class QX_API WeakReference {
 public:
  /// Valid when made, and until it is invalidated for good.
  class Flag : public RefCountedThreadSafe<Flag> {
   public:
    bool is_valid() const { return valid_.load(std::memory_order_acquire); }
    void Invalidate() { valid_.store(false, std::memory_order_release); }

   private:
    std::atomic<bool> valid_ = true;
  };

  WeakReference() = default;
  explicit WeakReference(const Flag* flag) : flag_(flag) {}

  /// False without a flag.
  bool is_valid() const { return flag_ && flag_->is_valid(); }

 private:
  scoped_refptr<const Flag> flag_;
};

/// Hands out weak references, and invalidates them when told to or when destroyed. A copy shares
/// the references that are out, so either of the two invalidates them.
class QX_API WeakReferenceOwner {
 public:
  WeakReferenceOwner() = default;
  WeakReferenceOwner(const WeakReferenceOwner&) = default;
  WeakReferenceOwner& operator=(const WeakReferenceOwner&) = default;
  ~WeakReferenceOwner();

  /// A reference that is valid until the next Invalidate().
  WeakReference GetRef() const;

  /// True while a reference handed out since the last Invalidate() exists.
  bool HasRefs() const { return flag_ && !flag_->HasOneRef(); }

  /// Invalidates the references handed out so far. Later ones are valid again.
  void Invalidate();

  /// Does nothing: an owner is not tied to a thread.
  void DetachFromThread() {}

 private:
  mutable scoped_refptr<WeakReference::Flag> flag_;
};

/// What of a WeakPtr does not depend on its type.
class QX_API WeakPtrBase {
 public:
  WeakPtrBase() = default;
  explicit WeakPtrBase(WeakReference reference) : reference_(std::move(reference)) {}

 protected:
  WeakReference reference_;
};

/// An empty base with which a class can mark that it hands out weak pointers to itself.
class SupportsWeakPtrBase {};

}  // namespace internal

/// A pointer that turns null when its WeakPtrFactory is invalidated or destroyed. Any thread may
/// hold and copy one. Follow it only on the thread that destroys the object, since nothing keeps
/// the object alive between the test and the use.
template <class T>
class WeakPtr : public internal::WeakPtrBase {
 public:
  WeakPtr() = default;
  template <class U>
  requires std::convertible_to<U*, T*> WeakPtr(const WeakPtr<U>& other)
      : WeakPtrBase(other), object_(other.get()) {}

  T* get() const { return reference_.is_valid() ? object_ : nullptr; }
  T& operator*() const { return *get(); }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }

  /// Makes this one pointer null.
  void reset() { *this = WeakPtr(); }

 private:
  template <class U>
  friend class WeakPtrFactory;

  WeakPtr(internal::WeakReference reference, T* object)
      : WeakPtrBase(std::move(reference)), object_(object) {}

  T* object_ = nullptr;
};

/// Hands out weak pointers to one object, on one thread. Make it the object's last member, so that
/// the pointers turn null before the other members are destroyed.
template <class T>
class WeakPtrFactory {
 public:
  explicit WeakPtrFactory(T* object) : ptr_(object) {}
  WeakPtrFactory(const WeakPtrFactory&) = delete;
  WeakPtrFactory& operator=(const WeakPtrFactory&) = delete;

  /// A pointer that is valid until the next Invalidate().
  WeakPtr<T> GetWeakPtr() const {
    DCHECK(ptr_);
    return WeakPtr<T>(owner_.GetRef(), ptr_);
  }

  /// Turns the pointers handed out so far null, which cancels the callbacks bound to them.
  void Invalidate() { owner_.Invalidate(); }

  /// True while a pointer handed out since the last Invalidate() exists.
  bool HasRefs() const { return owner_.HasRefs(); }

 private:
  internal::WeakReferenceOwner owner_;
  T* const ptr_;
};

}  // namespace qx
