#pragma once

// The registry of qxutil/threading/loop_registry.h once more, for loops of the older runtime. The
// two are separate: setting one leaves the other as it was.

#include "qxutil/base/export.h"
#include "qxutil/base/windows.h"

namespace async_task {

class MessageLoop;
class MessageLoopForUI;

}  // namespace async_task

namespace Util {

/// The loops of the user interface and of the program's logic. Either may be null.
QX_API void SetMainAndLogicMsgLoop(async_task::MessageLoopForUI* main_loop,
                                   async_task::MessageLoop* logic_loop);
QX_API async_task::MessageLoopForUI* GetMainThreadLoop();
QX_API async_task::MessageLoop* GetLogicThreadLoop();

/// 1 from the first time that both were set to loops, even if they are cleared later; 0 before.
QX_API BOOL IsInitAsyncMsgLoop();

/// The loop for I/O.
QX_API void SetMsgLoopForIO(async_task::MessageLoop* io_loop);
QX_API async_task::MessageLoop* GetIOThreadLoop();

/// The ids of the main and logic threads.
QX_API void SetMainAndLogicThreadId(DWORD main_thread_id, DWORD logic_thread_id);
QX_API void GetMainAndLogicThreadId(DWORD& main_thread_id, DWORD& logic_thread_id);

/// True on the thread whose id was set as the main thread's.
QX_API bool IsMainThread();

}  // namespace Util
