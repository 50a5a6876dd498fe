#pragma once

// The machine's processes and threads at one moment, in the system's order. None on failure.

#include <vector>

#include "qxutil/base/scoped_resource.h"
#include "qxutil/base/windows.h"

// After <windows.h>, which it needs.
#include <tlhelp32.h>

namespace qx::detail {

template <class Entry>
std::vector<Entry> ReadSnapshot(DWORD kind, BOOL(WINAPI* first)(HANDLE, Entry*),
                                BOOL(WINAPI* next)(HANDLE, Entry*)) {
  std::vector<Entry> entries;
  const ScopedKernelHandle snapshot(::CreateToolhelp32Snapshot(kind, 0));
  if (!snapshot) return entries;
  for (auto read = first;; read = next) {
    Entry entry = {};
    entry.dwSize = sizeof(entry);
    if (!read(snapshot.Get(), &entry)) return entries;
    entries.push_back(entry);
  }
}

inline std::vector<PROCESSENTRY32W> ListProcesses() {
  return ReadSnapshot(TH32CS_SNAPPROCESS, ::Process32FirstW, ::Process32NextW);
}

inline std::vector<THREADENTRY32> ListThreads() {
  return ReadSnapshot(TH32CS_SNAPTHREAD, ::Thread32First, ::Thread32Next);
}

}  // namespace qx::detail
