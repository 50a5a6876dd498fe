#include "qxutil/base/weak_ptr.h"

namespace qx::internal {

WeakReferenceOwner::~WeakReferenceOwner() { Invalidate(); }

WeakReference WeakReferenceOwner::GetRef() const {
  // A copy of this owner may have invalidated the flag.
  if (!flag_ || !flag_->is_valid()) flag_ = new WeakReference::Flag;
  return WeakReference(flag_.get());
}

void WeakReferenceOwner::Invalidate() {
  if (!flag_) return;
  flag_->Invalidate();
  flag_.reset();
}

}  // namespace qx::internal
