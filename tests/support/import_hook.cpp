#include "support/import_hook.h"

#include <windows.h>

#include <stdexcept>
#include <string>

namespace qxtest {
namespace {

template <class T>
T* InDll(ULONG_PTR offset) {
  return reinterpret_cast<T*>(reinterpret_cast<char*>(::GetModuleHandleW(L"qxutil.dll")) + offset);
}

}  // namespace

void** ImportHook::FindSlot(std::string_view function_name) {
  const auto* headers = InDll<IMAGE_NT_HEADERS>(InDll<IMAGE_DOS_HEADER>(0)->e_lfanew);
  const DWORD imports =
      headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress;
  for (auto* library = InDll<IMAGE_IMPORT_DESCRIPTOR>(imports); library->Name; ++library) {
    const auto* names = InDll<ULONG_PTR>(library->OriginalFirstThunk);
    for (size_t i = 0; names[i]; ++i) {
      if (IMAGE_SNAP_BY_ORDINAL(names[i])) continue;
      if (function_name == InDll<char>(names[i] + offsetof(IMAGE_IMPORT_BY_NAME, Name))) {
        return InDll<void*>(library->FirstThunk) + i;
      }
    }
  }
  throw std::runtime_error("The DLL does not import " + std::string(function_name));
}

void* ImportHook::Exchange(void* function) {
  DWORD protection = 0;
  ::VirtualProtect(slot_, sizeof(*slot_), PAGE_READWRITE, &protection);
  void* const previous = ::InterlockedExchangePointer(slot_, function);
  ::VirtualProtect(slot_, sizeof(*slot_), protection, &protection);
  return previous;
}

}  // namespace qxtest
