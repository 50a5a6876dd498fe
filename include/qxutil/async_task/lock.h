#pragma once

#include "qxutil/base/lock.h"

namespace async_task {

/// The older runtime's name for a qx::Lock. Hold it with qx::AutoLock.
class Lock : public qx::Lock {};

}  // namespace async_task
