#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "qxutil/base/windows.h"

namespace qx::detail {

/// The loaded plug-ins, oldest first. Only main_module() is for any thread. A plug-in's entry
/// points may call back into the table.
///
/// Its destructor unloads nothing, since that would run the plug-ins' code under the loader's lock.
class PluginTable {
 public:
  /// Loads and initialises a plug-in, with `dll_directory` searched for the DLLs that it needs.
  /// False if the table is full or the plug-in cannot be loaded, and GetLastError() then says why.
  /// Also false if it refuses, and then the last error is whatever it left.
  bool Load(const std::wstring& path, const std::wstring& dll_directory);

  /// Unloads them all, newest first.
  void UnloadAll();

  /// Makes the oldest plug-in the main one, for as long as it is loaded. There must be one.
  void AppointMainModule() { main_module_ = modules_.front(); }

  /// Null if there is none.
  HMODULE main_module() const { return main_module_; }

 private:
  std::vector<HMODULE> modules_;
  std::atomic<HMODULE> main_module_ = nullptr;
};

}  // namespace qx::detail
