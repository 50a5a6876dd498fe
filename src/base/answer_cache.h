#pragma once

#include "qxutil/base/lock.h"

namespace qx::detail {

/// Keeps the first answer of a query that is not empty. Threads that come while it is being worked
/// out wait for it.
template <class Answer>
class AnswerCache {
 public:
  /// The kept answer, or else that of `query()`.
  template <class Query>
  Answer Get(Query query) {
    const AutoLock hold(lock_);
    if (answer_.empty()) answer_ = query();
    return answer_;
  }

  /// Replaces the kept answer. An empty one has the next Get() ask again.
  void Set(const Answer& answer) {
    const AutoLock hold(lock_);
    answer_ = answer;
  }

 private:
  Lock lock_;
  Answer answer_;
};

}  // namespace qx::detail
