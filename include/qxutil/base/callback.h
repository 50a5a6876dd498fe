#pragma once

#include <utility>

#include "qxutil/base/export.h"
#include "qxutil/base/ref_counted.h"

namespace qx {
namespace internal {

/// The function and the bound arguments that the copies of one callback share.
class BindStateBase : public RefCountedThreadSafe<BindStateBase> {
 protected:
  friend class RefCountedThreadSafe<BindStateBase>;

  virtual ~BindStateBase() = default;
};

/// What of a Callback does not depend on its signature.
class QX_API CallbackBase {
 public:
  /// True if there is nothing to run: made empty, reset or moved from.
  bool is_null() const { return !bind_state_; }

  /// Makes the callback null. The last copy to let go destroys the bound arguments.
  void Reset();

 protected:
  using UntypedInvoker = void (*)();

  CallbackBase() = default;

  /// `bind_state` must be new, with no other holder.
  CallbackBase(BindStateBase* bind_state, UntypedInvoker invoker);

  CallbackBase(const CallbackBase& other) = default;
  CallbackBase(CallbackBase&& other) noexcept { Swap(other); }
  CallbackBase& operator=(const CallbackBase& other);
  CallbackBase& operator=(CallbackBase&& other) noexcept;
  ~CallbackBase() = default;

  bool Equals(const CallbackBase& other) const {
    return bind_state_ == other.bind_state_ && invoker_ == other.invoker_;
  }

  scoped_refptr<BindStateBase> bind_state_;
  UntypedInvoker invoker_ = nullptr;

 private:
  void Swap(CallbackBase& other) noexcept {
    bind_state_.swap(other.bind_state_);
    std::swap(invoker_, other.invoker_);
  }
};

/// Does nothing, where the optimiser cannot see it: a local whose address is passed here stays in
/// memory for a crash dump to show.
QX_API void DoNothing(const void* address);

}  // namespace internal

template <class Signature>
class Callback;

/// A function with some of its arguments bound, made by Bind(). Copies are cheap and share the
/// bound arguments. Each copy may be used and destroyed on a thread of its own.
template <class Result, class... Args>
class Callback<Result(Args...)> : public internal::CallbackBase {
 public:
  using Invoker = Result (*)(internal::BindStateBase*, Args&&...);

  /// A null callback.
  Callback() = default;

  /// For Bind().
  Callback(internal::BindStateBase* bind_state, Invoker invoker)
      : CallbackBase(bind_state, reinterpret_cast<UntypedInvoker>(invoker)) {}

  /// Calls the function with the bound arguments followed by `args`, any number of times.
  /// The callback must not be null. If the call may reset or destroy this object, run a copy.
  Result Run(Args... args) const {
    return reinterpret_cast<Invoker>(invoker_)(bind_state_.get(), std::forward<Args>(args)...);
  }

  /// True if both are null or are copies from the same call of Bind().
  bool Equals(const Callback& other) const { return CallbackBase::Equals(other); }
};

/// A callback without arguments or result: what is posted as a task.
using Closure = Callback<void()>;

}  // namespace qx
