#pragma once

namespace qx::detail {

/// Calls `function(argument)`. If a structured exception comes out of it, the unhandled-exception
/// filter that the process had before the call is put back, and the search for a handler goes on.
void CallRestoringExceptionFilter(void (*function)(void*), void* argument);

}  // namespace qx::detail
