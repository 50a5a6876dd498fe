#include "qxutil/async_task/loop_registry.h"

#include "threading/loop_roles.h"

namespace Util {
namespace {

using async_task::MessageLoop;
using async_task::MessageLoopForUI;

constinit qx::detail::LoopRoles<MessageLoopForUI, MessageLoop> g_roles;

}  // namespace

void SetMainAndLogicMsgLoop(MessageLoopForUI* main_loop, MessageLoop* logic_loop) {
  g_roles.SetLoops(main_loop, logic_loop);
}

MessageLoopForUI* GetMainThreadLoop() { return g_roles.main_loop; }

MessageLoop* GetLogicThreadLoop() { return g_roles.logic_loop; }

BOOL IsInitAsyncMsgLoop() { return g_roles.initialised; }

void SetMsgLoopForIO(MessageLoop* io_loop) { g_roles.io_loop = io_loop; }

MessageLoop* GetIOThreadLoop() { return g_roles.io_loop; }

void SetMainAndLogicThreadId(DWORD main_thread_id, DWORD logic_thread_id) {
  g_roles.SetThreadIds(main_thread_id, logic_thread_id);
}

void GetMainAndLogicThreadId(DWORD& main_thread_id, DWORD& logic_thread_id) {
  g_roles.GetThreadIds(main_thread_id, logic_thread_id);
}

bool IsMainThread() { return ::GetCurrentThreadId() == g_roles.main_thread_id; }

}  // namespace Util
