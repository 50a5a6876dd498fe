#include "qxutil/threading/post_task_and_reply_impl.h"

#include <memory>
#include <tuple>
#include <utility>

#include "qxutil/base/bind.h"
#include "qxutil/base/logging.h"
#include "qxutil/threading/message_loop_proxy.h"

namespace qx::internal {
namespace {

// Carries a task to its destination and the reply back. The posted closures do not own it: if one
// is dropped on another thread, leaking is safer than destroying the caller's objects there.
class PostTaskAndReplyRelay {
 public:
  PostTaskAndReplyRelay(const tracked_objects::Location& from_here,
                        scoped_refptr<MessageLoopProxy> origin, const Closure& task,
                        const Closure& reply)
      : location_(from_here), origin_loop_(std::move(origin)), task_(task), reply_(reply) {}

  void RunTask() {
    task_.Run();
    // The reply may delete the relay before the post returns.
    const scoped_refptr<MessageLoopProxy> origin = origin_loop_;
    const tracked_objects::Location location = location_;
    origin->PostTask(location, Bind(&PostTaskAndReplyRelay::RunReplyAndDelete, Unretained(this)));
  }

 private:
  void RunReplyAndDelete() {
    DCHECK(origin_loop_->BelongsToCurrentThread());
    const std::unique_ptr<PostTaskAndReplyRelay> self(this);
    task_.Reset();
    if (!reply_.is_null()) reply_.Run();
  }

  const tracked_objects::Location location_;
  const scoped_refptr<MessageLoopProxy> origin_loop_;
  Closure task_;
  const Closure reply_;
};

}  // namespace

bool PostTaskAndReplyImpl::PostTaskAndReply(const tracked_objects::Location& from_here,
                                            const Closure& task, const Closure& reply) {
  const scoped_refptr<MessageLoopProxy> origin_loop = MessageLoopProxy::current();
  DCHECK(origin_loop) << from_here.ToString();
  DCHECK(!task.is_null()) << from_here.ToString();
  if (!origin_loop || task.is_null()) return false;

  auto relay = std::make_unique<PostTaskAndReplyRelay>(from_here, origin_loop, task, reply);
  if (!PostTask(from_here, Bind(&PostTaskAndReplyRelay::RunTask, Unretained(relay.get())))) {
    return false;
  }
  std::ignore = relay.release();
  return true;
}

}  // namespace qx::internal
