#pragma once

#include <string>

#include "qxutil/base/lock.h"

namespace qx::detail {

/// A text that threads share, computed when it is first wanted. Empty means "not known yet".
class CachedText {
 public:
  /// The text, which is first set to `compute()`, under the lock, if it is empty.
  template <class Compute>
  std::wstring Get(Compute compute) {
    const AutoLock hold(lock_);
    if (text_.empty()) text_ = compute();
    return text_;
  }

  void Set(const std::wstring& text) {
    const AutoLock hold(lock_);
    text_ = text;
  }

 private:
  Lock lock_;
  std::wstring text_;
};

}  // namespace qx::detail
