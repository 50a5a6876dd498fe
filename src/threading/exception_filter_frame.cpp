#include "threading/exception_filter_frame.h"

#include "qxutil/base/windows.h"

// GCC has no __try, so the frame that carries the handler is written by hand. It calls
// `function(argument)` and keeps `filter` above the 32 bytes that the callee may overwrite.
extern "C" void qx_call_in_filter_frame(void* argument, void (*function)(void*),
                                        LPTOP_LEVEL_EXCEPTION_FILTER filter);

// The nop keeps the return address out of the epilogue, where Windows calls no handler.
asm(R"(
  .text
  .globl qx_call_in_filter_frame
  .def qx_call_in_filter_frame; .scl 2; .type 32; .endef
  .seh_proc qx_call_in_filter_frame
qx_call_in_filter_frame:
  subq $40, %rsp
  .seh_stackalloc 40
  .seh_handler qx_restore_exception_filter, @except
  .seh_endprologue
  movq %r8, 32(%rsp)
  call *%rdx
  nop
  addq $40, %rsp
  ret
  .seh_endproc
)");

namespace qx::detail {

/// The stack of qx_call_in_filter_frame().
struct FilterFrame {
  void* callee_home_space[4];
  LPTOP_LEVEL_EXCEPTION_FILTER filter;
};

extern "C" [[gnu::used]] EXCEPTION_DISPOSITION qx_restore_exception_filter(EXCEPTION_RECORD*,
                                                                           const FilterFrame* frame,
                                                                           CONTEXT*, void*) {
  ::SetUnhandledExceptionFilter(frame->filter);
  return ExceptionContinueSearch;
}

void CallRestoringExceptionFilter(void (*function)(void*), void* argument) {
  // The filter can only be read by replacing it.
  const LPTOP_LEVEL_EXCEPTION_FILTER filter = ::SetUnhandledExceptionFilter(nullptr);
  ::SetUnhandledExceptionFilter(filter);
  qx_call_in_filter_frame(argument, function, filter);
}

}  // namespace qx::detail
