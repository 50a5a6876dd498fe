#pragma once

// The whole public interface. Including only the headers that you use compiles faster.

#include "qxutil/base/export.h"
#include "qxutil/base/windows.h"
