#pragma once

// Where a program records its main, logic and I/O loops for its other modules to find. Everything
// is null or 0 until it is set. The loops are not owned: clear them before destroying them.

#include "qxutil/base/export.h"
#include "qxutil/base/windows.h"

namespace qx {

class MessageLoop;

/// The loops of the user interface and of the program's logic. Either may be null.
QX_API void SetMainAndLogicMsgLoop(MessageLoop* main_loop, MessageLoop* logic_loop);
QX_API MessageLoop* GetMainThreadLoop();
QX_API MessageLoop* GetLogicThreadLoop();

/// 1 from the first time that both were set to loops, even if they are cleared later; 0 before.
QX_API BOOL IsInitAsyncMsgLoop();

/// The loop for I/O.
QX_API void SetMsgLoopForIO(MessageLoop* io_loop);
QX_API MessageLoop* GetIOThreadLoop();

/// The ids of the main and logic threads.
QX_API void SetMainAndLogicThreadId(DWORD main_thread_id, DWORD logic_thread_id);
QX_API void GetMainAndLogicThreadId(DWORD& main_thread_id, DWORD& logic_thread_id);

}  // namespace qx
