#pragma once

#include <atomic>

#include "qxutil/base/windows.h"

namespace qx::detail {

/// What a loop registry holds. Each runtime has its own.
template <class MainLoop, class Loop>
struct LoopRoles {
  void SetLoops(MainLoop* main, Loop* logic) {
    main_loop = main;
    logic_loop = logic;
    if (main && logic) initialised = true;
  }

  void SetThreadIds(DWORD main, DWORD logic) {
    main_thread_id = main;
    logic_thread_id = logic;
  }

  void GetThreadIds(DWORD& main, DWORD& logic) const {
    main = main_thread_id;
    logic = logic_thread_id;
  }

  std::atomic<MainLoop*> main_loop;
  std::atomic<Loop*> logic_loop;
  std::atomic<Loop*> io_loop;
  std::atomic<DWORD> main_thread_id;
  std::atomic<DWORD> logic_thread_id;
  std::atomic<bool> initialised;
};

}  // namespace qx::detail
