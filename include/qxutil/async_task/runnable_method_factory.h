#pragma once

#include <atomic>
#include <memory>
#include <utility>

#include "qxutil/async_task/lock.h"
#include "qxutil/async_task/task.h"

namespace async_task {

/// Makes tasks that call methods of one reference-counted object, and can revoke them all at once.
/// Keep it as a member of that object.
///
/// Each task holds a reference to the object until it is cancelled or deleted, revoked or not. If
/// the object is deleted in spite of those, on the tasks' thread, they leave it alone.
template <class T>
class ScopedRunnableMethodFactory {
 private:
  // What a task needs to know even when the factory is gone.
  using Flag = std::shared_ptr<std::atomic<bool>>;

 public:
  /// A call of `Method` with one stored argument.
  template <class Method, class Argument>
  class RunnableMethod : public CancelableTask {
   public:
    RunnableMethod(const RunnableMethod&) = delete;
    RunnableMethod& operator=(const RunnableMethod&) = delete;
    ~RunnableMethod() override { RunnableMethod::Cancel(); }

    void Run() override {
      if (object_ && !*revoked_) (object_->*method_)(argument_);
    }

    void Cancel() override {
      T* const object = std::exchange(object_, nullptr);
      if (object && !*object_gone_) object->Release();
    }

   private:
    friend class ScopedRunnableMethodFactory;

    RunnableMethod(const ScopedRunnableMethodFactory& factory, Method method, Argument argument)
        : revoked_(factory.revoked_),
          object_gone_(factory.object_gone_),
          object_(factory.object_),
          method_(method),
          argument_(std::move(argument)) {
      object_->AddRef();
    }

    const Flag revoked_;
    const Flag object_gone_;
    T* object_;
    const Method method_;
    Argument argument_;
  };

  explicit ScopedRunnableMethodFactory(T* object) : object_(object) {}
  ~ScopedRunnableMethodFactory() {
    RevokeMethods();
    *object_gone_ = true;
  }

  /// A new task, which the caller owns, that calls `(object->*method)(argument)`.
  template <class Method, class Argument>
  [[nodiscard]] RunnableMethod<Method, Argument>* NewMethod(Method method, Argument argument) {
    const qx::AutoLock hold(lock_);
    if (!revoked_) revoked_ = NewFlag();
    return new RunnableMethod<Method, Argument>(*this, method, std::move(argument));
  }

  /// Makes the tasks made so far do nothing. Later ones work again.
  void RevokeMethods() {
    const qx::AutoLock hold(lock_);
    if (revoked_) *std::exchange(revoked_, nullptr) = true;
  }

 private:
  static Flag NewFlag() { return std::make_shared<std::atomic<bool>>(false); }

  Lock lock_;
  Flag revoked_;
  const Flag object_gone_ = NewFlag();
  T* const object_;
};

}  // namespace async_task
