#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "qxutil/base/logging.h"

namespace qx {

/// Whether observers added during a notification are reached by it.
enum class NotificationMode { kAll, kExistingOnly };

/// Pointers to observers, which it does not own, for use on one thread. While it is being notified,
/// an observer may add and remove observers, notify again, or destroy the list.
///
///     qx::ObserverList<Listener> listeners;
///     listeners.Notify(&Listener::OnResized, width, height);
template <class Observer>
class ObserverList {
 public:
  explicit ObserverList(NotificationMode mode = NotificationMode::kAll) : mode_(mode) {}
  ObserverList(const ObserverList&) = delete;
  ObserverList& operator=(const ObserverList&) = delete;
  ~ObserverList() {
    for (Pass* pass = innermost_; pass; pass = pass->outer) pass->list = nullptr;
  }

  /// Adds the observer at the end. If it is already there, a DCHECK fails and nothing changes.
  void AddObserver(Observer* observer) {
    if (!AddObserverIfAbsent(observer)) NOTREACHED() << "Observers can only be added once!";
  }

  /// The same without the report: false if it was already there.
  bool AddObserverIfAbsent(Observer* observer) {
    if (HasObserver(observer)) return false;
    observers_.push_back(observer);
    return true;
  }

  /// Removes the observer, if it is there. A notification under way will not reach it.
  void RemoveObserver(const Observer* observer) {
    const auto entry = std::find(observers_.begin(), observers_.end(), observer);
    if (entry != observers_.end()) *entry = nullptr;
    CompactIfIdle();
  }

  /// Removes all observers.
  void Clear() {
    std::fill(observers_.begin(), observers_.end(), nullptr);
    CompactIfIdle();
  }

  bool HasObserver(const Observer* observer) const {
    return observer &&
           std::find(observers_.begin(), observers_.end(), observer) != observers_.end();
  }

  /// Calls `method` with `args` on each observer, oldest first.
  template <class Method, class... Args>
  void Notify(Method method, const Args&... args) {
    if (observers_.empty()) return;
    const size_t limit = mode_ == NotificationMode::kAll ? SIZE_MAX : observers_.size();
    const Pass pass(this);
    for (size_t i = 0; pass.list && i < limit && i < observers_.size(); ++i) {
      if (Observer* observer = observers_[i]) std::invoke(method, observer, args...);
    }
  }

 private:
  /// A notification under way. Its `list` turns null if the list is destroyed.
  struct Pass {
    // Out of line: inlined, it makes GCC take the link for a dangling pointer.
    [[gnu::noinline]] explicit Pass(ObserverList* owner) : list(owner), outer(owner->innermost_) {
      owner->innermost_ = this;
    }
    ~Pass() {
      if (!list) return;
      list->innermost_ = outer;
      list->CompactIfIdle();
    }

    mutable ObserverList* list;
    Pass* const outer;
  };

  // Notifications go by index, so entries stay in place until the last has ended.
  void CompactIfIdle() {
    if (!innermost_) std::erase(observers_, nullptr);
  }

  const NotificationMode mode_;
  std::vector<Observer*> observers_;
  Pass* innermost_ = nullptr;
};

}  // namespace qx
