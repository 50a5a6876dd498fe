#include "qxutil/async_task/task.h"

namespace async_task {

TaskQueue::TaskQueue() = default;

TaskQueue::~TaskQueue() { Clear(); }

void TaskQueue::Push(Task* task) {
  if (task) queue_.emplace_back(task);
}

void TaskQueue::Run() {
  for (std::unique_ptr<Task>& task : std::exchange(queue_, {})) {
    task->Run();
    task.reset();
  }
}

void TaskQueue::Clear() {
  // A task's destructor may push another.
  while (!queue_.empty()) std::exchange(queue_, {}).clear();
}

}  // namespace async_task
