#include "qxutil/base/callback.h"

#include "qxutil/base/logging.h"

namespace qx::internal {

CallbackBase::CallbackBase(BindStateBase* bind_state, UntypedInvoker invoker)
    : bind_state_(bind_state), invoker_(invoker) {
  DCHECK(!bind_state_ || bind_state_->HasOneRef());
}

// In these three the old state is released last, by a temporary: a bound argument's destructor may
// look at this callback, or destroy it.

CallbackBase& CallbackBase::operator=(const CallbackBase& other) {
  CallbackBase(other).Swap(*this);
  return *this;
}

CallbackBase& CallbackBase::operator=(CallbackBase&& other) noexcept {
  CallbackBase(std::move(other)).Swap(*this);
  return *this;
}

void CallbackBase::Reset() { CallbackBase().Swap(*this); }

[[gnu::noipa]] void DoNothing(const void*) {}

}  // namespace qx::internal
