#include "threading/sequenced_task_queue.h"

#include <utility>

namespace qx::detail {
namespace {

constexpr SequencedWorkerPool::SequenceToken kNoSequence;

}  // namespace

void SequencedTaskQueue::Push(SequencedTask task) {
  TasksByAge* destination = &runnable_;
  if (task.token != kNoSequence) {
    const auto [sequence, was_free] = followers_.try_emplace(task.token.id());
    if (!was_free) destination = &sequence->second;
  }
  destination->emplace_hint(destination->end(), next_number_++, std::move(task));
}

SequencedTask SequencedTaskQueue::Take() {
  return std::move(runnable_.extract(runnable_.begin()).mapped());
}

void SequencedTaskQueue::Finish(SequencedWorkerPool::SequenceToken token) {
  if (token == kNoSequence) return;
  TasksByAge& followers = followers_.at(token.id());
  if (followers.empty()) {
    followers_.erase(token.id());
  } else {
    runnable_.insert(followers.extract(followers.begin()));
  }
}

}  // namespace qx::detail
