#include "qxutil/threading/task_runner.h"

#include "qxutil/base/bind.h"
#include "qxutil/threading/post_task_and_reply_impl.h"

namespace qx {
namespace {

class PostTaskAndReplyTaskRunner final : public internal::PostTaskAndReplyImpl {
 public:
  explicit PostTaskAndReplyTaskRunner(TaskRunner& destination) : destination_(destination) {}

 private:
  bool PostTask(const tracked_objects::Location& from_here, const Closure& task) override {
    return destination_.PostTask(from_here, task);
  }

  TaskRunner& destination_;
};

}  // namespace

void TaskRunnerTraits::Destruct(const TaskRunner* task_runner) { task_runner->OnDestruct(); }

TaskRunner::~TaskRunner() = default;

bool TaskRunner::PostTask(const tracked_objects::Location& from_here, const Closure& task) {
  return PostDelayedTask(from_here, task, TimeDelta());
}

bool TaskRunner::PostTaskAndReply(const tracked_objects::Location& from_here, const Closure& task,
                                  const Closure& reply) {
  return PostTaskAndReplyTaskRunner(*this).PostTaskAndReply(from_here, task, reply);
}

void TaskRunner::OnDestruct() const { delete this; }

SequencedTaskRunner::~SequencedTaskRunner() = default;

bool SequencedTaskRunner::DeleteSoonInternal(const tracked_objects::Location& from_here,
                                             void (*deleter)(const void*), const void* object) {
  return PostNonNestableDelayedTask(from_here, Bind(deleter, object), TimeDelta());
}

SingleThreadTaskRunner::~SingleThreadTaskRunner() = default;

}  // namespace qx
