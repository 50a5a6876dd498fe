#pragma once

// Which thread is the process's main thread. Any thread may ask.

#include "qxutil/base/export.h"

/// Names the main thread, even if another has been detected already. Only the first call with an id
/// other than 0 counts.
QX_API void SetSpecialMainThreadId(unsigned long thread_id);

/// The thread so named, or else the oldest one that the process had when this was first asked.
/// 0 if the system cannot tell; the next call then tries again.
QX_API unsigned long GetCurrProcessMainThreadId();

/// Whether the calling thread is that one.
QX_API bool IsCurrMainModuleThread();
