#pragma once

#include <deque>
#include <memory>
#include <utility>

#include "qxutil/base/export.h"

namespace async_task {

/// A piece of work. Make it with `new`: whoever runs it deletes it afterwards.
class Task {
 public:
  virtual ~Task() = default;

  virtual void Run() = 0;
};

/// A task that can be told, while it is queued, to do nothing.
class CancelableTask : public Task {
 public:
  virtual void Cancel() = 0;
};

/// Deletes an object. If the task is cancelled or never run, the object is left alone.
template <class T>
class DeleteTask : public CancelableTask {
 public:
  explicit DeleteTask(const T* object) : object_(object) {}

  void Run() override { delete std::exchange(object_, nullptr); }
  void Cancel() override { object_ = nullptr; }

 private:
  const T* object_;
};

/// A task that runs the tasks given to it, in order. For use on one thread at a time.
class QX_API TaskQueue : public Task {
 public:
  TaskQueue();
  TaskQueue(const TaskQueue&) = delete;
  TaskQueue& operator=(const TaskQueue&) = delete;
  ~TaskQueue() override;

  /// Takes ownership of `task`. Null is ignored.
  void Push(Task* task);

  /// Runs and deletes the tasks. Any that they push wait for the next call.
  void Run() override;

  /// Deletes the tasks without running them.
  void Clear();

  bool IsEmpty() const { return queue_.empty(); }

 private:
  std::deque<std::unique_ptr<Task>> queue_;
};

}  // namespace async_task
