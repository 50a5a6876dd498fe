#include "base/module_path.h"

// The linker puts this symbol at the module's first byte, whose address is the module's handle.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace qx::detail {

std::wstring ModulePath(HMODULE module) {
  for (std::wstring path(MAX_PATH, L'\0');; path.resize(path.size() * 2)) {
    const DWORD length = ::GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
    // A full buffer means that the path was cut.
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
  }
}

std::wstring ModuleFolder(HMODULE module) {
  const std::wstring path = ModulePath(module);
  return path.substr(0, path.rfind(L'\\') + 1);
}

HMODULE ThisModule() { return reinterpret_cast<HMODULE>(&__ImageBase); }

}  // namespace qx::detail
