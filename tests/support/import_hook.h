#pragma once

#include <string_view>

namespace qxtest {

/// While it exists, the DLL's calls of one system function go to `replacement`, which is how a test
/// makes the system refuse. Calls from the test program itself are not affected.
///   const qxtest::ImportHook hook("IsDebuggerPresent", +[]() -> BOOL { return TRUE; });
class ImportHook {
 public:
  /// Throws if the DLL does not import the function.
  template <class Function>
  ImportHook(std::string_view function_name, Function* replacement)
      : slot_(FindSlot(function_name)), original_(Exchange(reinterpret_cast<void*>(replacement))) {}
  ~ImportHook() { Exchange(original_); }
  ImportHook(const ImportHook&) = delete;
  ImportHook& operator=(const ImportHook&) = delete;

 private:
  static void** FindSlot(std::string_view function_name);
  void* Exchange(void* function);

  void** const slot_;
  void* const original_;
};

}  // namespace qxtest
