#pragma once

#include <cstdint>
#include <map>
#include <unordered_map>

#include "qxutil/base/callback.h"
#include "qxutil/base/location.h"
#include "qxutil/threading/sequenced_worker_pool.h"

namespace qx::detail {

struct SequencedTask {
  SequencedWorkerPool::SequenceToken token;
  SequencedWorkerPool::WorkerShutdown shutdown_behavior;
  tracked_objects::Location posted_from;
  Closure closure;
};

/// The tasks that wait for a pool's workers. It gives out the oldest whose sequence is free,
/// without looking at those whose sequence is not. It takes no lock.
class SequencedTaskQueue {
 public:
  void Push(SequencedTask task);

  bool HasRunnable() const { return !runnable_.empty(); }

  /// Removes the oldest runnable task, of which there must be one. Its sequence is then busy.
  SequencedTask Take();

  /// Frees the sequence of a task that Take() gave out.
  void Finish(SequencedWorkerPool::SequenceToken token);

 private:
  using TasksByAge = std::map<uint64_t, SequencedTask>;

  uint64_t next_number_ = 0;
  TasksByAge runnable_;

  // Has an entry for each sequence with a task that is runnable or taken: those that come after it.
  std::unordered_map<int32_t, TasksByAge> followers_;
};

}  // namespace qx::detail
