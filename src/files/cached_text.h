#pragma once

#include <string>

#include "base/answer_cache.h"

namespace qx::detail {

/// A text that threads share, computed when it is first wanted. Empty means "not known yet".
using CachedText = AnswerCache<std::wstring>;

}  // namespace qx::detail
