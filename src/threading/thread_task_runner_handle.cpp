#include "qxutil/threading/thread_task_runner_handle.h"

#include <utility>

#include "qxutil/base/lazy_instance.h"
#include "qxutil/base/logging.h"
#include "qxutil/base/thread_local.h"

namespace qx {
namespace {

constinit LazyInstance<ThreadLocalPointer<ThreadTaskRunnerHandle>> g_current_handle;

}  // namespace

ThreadTaskRunnerHandle::ThreadTaskRunnerHandle(scoped_refptr<SingleThreadTaskRunner> task_runner)
    : task_runner_(std::move(task_runner)) {
  DCHECK(task_runner_->BelongsToCurrentThread());
  DCHECK_AS(!g_current_handle.Get().Get(), "!lazy_tls_ptr.Pointer()->Get()");
  g_current_handle.Get().Set(this);
}

ThreadTaskRunnerHandle::~ThreadTaskRunnerHandle() {
  DCHECK(task_runner_->BelongsToCurrentThread());
  DCHECK_OP_AS(g_current_handle.Get().Get(), ==, this, "lazy_tls_ptr.Pointer()->Get() == this");
  g_current_handle.Get().Set(nullptr);
}

scoped_refptr<SingleThreadTaskRunner> ThreadTaskRunnerHandle::Current() {
  const ThreadTaskRunnerHandle* const current = g_current_handle.Get().Get();
  DCHECK(current);
  return current ? current->task_runner_ : nullptr;
}

}  // namespace qx
