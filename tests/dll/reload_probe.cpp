// reload_probe <folder>: loads, uses and unloads qxutil.dll many times, through reload_plugin.dll,
// and fails if that leaves anything behind. One of the threads that use it outlives every unload.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "base/find_function.h"

namespace {

constexpr int kRounds = 100;
constexpr char kWindowClass[] = "qx-reload-probe";

// How many more of some kind of index the process can allocate.
template <class Allocate>
size_t FreeIndexes(Allocate allocate, BOOL(WINAPI* free)(DWORD)) {
  std::vector<DWORD> indexes;
  for (DWORD index; (index = allocate()) != TLS_OUT_OF_INDEXES;) indexes.push_back(index);
  for (const DWORD index : indexes) free(index);
  return indexes.size();
}

size_t FreeThreadSlots() {
  return FreeIndexes(::TlsAlloc, ::TlsFree) +
         FreeIndexes([] { return ::FlsAlloc(nullptr); }, ::FlsFree);
}

bool LogMutexExists(std::wstring log_path) {
  std::ranges::replace(log_path, L'\\', L'/');
  const HANDLE mutex = ::OpenMutexW(SYNCHRONIZE, FALSE, (L"Global\\" + log_path).c_str());
  return mutex && ::CloseHandle(mutex);
}

// Null, or what went wrong.
const char* RunRound(const std::wstring& folder) {
  const HMODULE plugin = ::LoadLibraryW(L"reload_plugin.dll");
  auto* const use =
      qx::detail::FindFunction<bool(const wchar_t*, const char*)>(plugin, "UseTheLibrary");
  if (!use) return "the plug-in does not load";

  std::promise<bool> used;
  std::promise<void> unloaded;
  const std::jthread survivor([&] {
    used.set_value(use(folder.c_str(), kWindowClass));
    unloaded.get_future().wait();
  });
  const bool worked = used.get_future().get() && use(folder.c_str(), kWindowClass);
  ::FreeLibrary(plugin);
  unloaded.set_value();

  if (!worked) return "the library does not work";
  if (::GetModuleHandleW(L"qxutil.dll")) return "the DLL is still loaded";
  if (!::DeleteFileW((folder + L"\\client.log").c_str())) return "the log is missing or still open";
  const std::wstring debug_log = folder + L"\\debug.log";
  if (std::filesystem::is_empty(debug_log)) return "a static destructor's line is lost";
  if (!::DeleteFileW(debug_log.c_str())) return "debug.log is still open";
  if (LogMutexExists(debug_log)) return "debug.log's mutex is still open";
  WNDCLASSA info;
  if (::GetClassInfoA(::GetModuleHandleW(nullptr), kWindowClass, &info)) {
    return "a window class is left";
  }
  return nullptr;
}

}  // namespace

int wmain(int, wchar_t** argv) {
  // The first round lets the system and the run-time libraries take the slots that they keep.
  const char* failure = RunRound(argv[1]);
  const size_t slots = FreeThreadSlots();
  for (int round = 1; round < kRounds && !failure; ++round) failure = RunRound(argv[1]);
  if (!failure && FreeThreadSlots() != slots) failure = "thread-local slots are left";

  if (failure) std::puts(failure);
  return failure ? 1 : 0;
}
