#include "app/plugin_table.h"

#include "base/find_function.h"
#include "files/system_text.h"
#include "qxutil/base/scoped_last_error.h"
#include "qxutil/base/scoped_resource.h"

namespace qx::detail {
namespace {

constexpr size_t kMaxPlugins = 64;

// Changes the process's DLL directory for a scope, whose last error it leaves alone.
class ScopedDllDirectory {
 public:
  explicit ScopedDllDirectory(const std::wstring& folder)
      : previous_(ReadSystemText<wchar_t>(
            [](wchar_t* buffer, DWORD capacity) { return ::GetDllDirectoryW(capacity, buffer); })) {
    ::SetDllDirectoryW(folder.c_str());
  }

  ~ScopedDllDirectory() {
    const ScopedLastError keep_error;
    // If none was set this is "", not null, which would have the current folder searched again.
    ::SetDllDirectoryW(previous_.c_str());
  }

  ScopedDllDirectory(const ScopedDllDirectory&) = delete;
  ScopedDllDirectory& operator=(const ScopedDllDirectory&) = delete;

 private:
  const std::wstring previous_;
};

bool Initialize(HMODULE plugin) {
  const auto initialize = FindFunction<bool(HMODULE, void*)>(plugin, "x3InitPlugin");
  return !initialize || initialize(plugin, nullptr);
}

void Finalize(HMODULE plugin) {
  const ScopedLastError keep_error;
  if (const auto finalize = FindFunction<void()>(plugin, "x3FreePlugin")) finalize();
}

}  // namespace

bool PluginTable::Load(const std::wstring& path, const std::wstring& dll_directory) {
  if (modules_.size() >= kMaxPlugins) {
    ::SetLastError(ERROR_TOO_MANY_MODULES);
    return false;
  }
  const ScopedDllDirectory search(dll_directory);
  ScopedModule plugin(::LoadLibraryExW(path.c_str(), nullptr, 0));
  if (!plugin) return false;
  if (!Initialize(plugin.Get())) {
    Finalize(plugin.Get());
    return false;
  }
  modules_.push_back(plugin.Detach());
  return true;
}

void PluginTable::UnloadAll() {
  while (!modules_.empty()) {
    const ScopedModule plugin(modules_.back());
    modules_.pop_back();
    Finalize(plugin.Get());
    // Not sooner: plug-ins may still create objects while they shut down.
    if (modules_.empty()) main_module_ = nullptr;
  }
}

}  // namespace qx::detail
