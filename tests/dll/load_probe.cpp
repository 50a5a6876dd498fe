// Loads and unloads qxutil.dll, and fails if that leaves a trace in the process.

#include <windows.h>

#include <tlhelp32.h>

#include <cstdio>

namespace {

constexpr wchar_t kLibrary[] = L"qxutil.dll";

int ThreadCount() {
  const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  THREADENTRY32 entry = {};
  entry.dwSize = sizeof(entry);
  int count = 0;
  for (BOOL found = ::Thread32First(snapshot, &entry); found;
       found = ::Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID == ::GetCurrentProcessId()) ++count;
  }
  ::CloseHandle(snapshot);
  return count;
}

int Fail(const char* what) {
  std::printf("%s (last error %lu)\n", what, ::GetLastError());
  return 1;
}

}  // namespace

int main() {
  const int threads_before = ThreadCount();
  const HMODULE library = ::LoadLibraryW(kLibrary);
  if (!library) return Fail("the DLL does not load");
  if (ThreadCount() != threads_before) return Fail("loading started a thread");

  if (!::FreeLibrary(library)) return Fail("the DLL does not unload");
  if (::GetModuleHandleW(kLibrary)) return Fail("the DLL is still loaded");
  // A procedure call that the DLL left queued would crash here.
  ::SleepEx(0, /*bAlertable=*/TRUE);
  return 0;
}
