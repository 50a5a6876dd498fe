#pragma once

#include <string>

#include "qxutil/base/export.h"

/// Loads and unloads the process's plug-ins, at most 64. All objects share one state. Only one
/// thread at a time may load or unload. Every failure is logged and nothing throws.
///
/// The list is config/plugininfos.json in the home folder, in UTF-8. Every member is optional, and
/// has a second name that counts if the first is absent:
///
///     {
///       "path": "plugins",         or "pluginpath": their folder, within the program folder
///       "framework": ["core"],     or "fw_pluginname": loaded first, here plugins/core.dll
///       "plugins": ["quotes"],     or "bizz_pluginname": loaded second
///       "xplugins": []             or "x_pluginname": loaded last
///     }
///
/// A plug-in may export any of these:
///
///     bool x3InitPlugin(HMODULE self, void* null);   Once it is loaded. False refuses the load.
///     void x3FreePlugin();                           Before it is unloaded, also after refusing.
///     bool x3CreateObject(const char* class_id, long interface_id, x3::IObject** object);
///
/// While one is loaded, the whole process's DLL directory is the program folder. Afterwards the
/// current folder is no longer searched for DLLs.
class QX_API PluginCenter {
 public:
  /// Names a function without arguments that each LoadPlugins() calls first. Its module is loaded
  /// for that and never unloaded. If either is missing, loading goes on without it.
  static void SetBeforeLoadPlugins(const std::string& module_name,
                                   const std::string& function_name);

  /// Loads the listed plug-ins in order. False if the list is missing or malformed, and at the
  /// first plug-in that is missing, refuses or is one too many; those before it stay loaded.
  bool LoadPlugins();

  /// Loads `folder`\`name`.dll from the executable's folder, whatever the main module is. Both
  /// texts are in the system's ANSI code page.
  bool AddPlugins(const std::string& folder, const std::string& name);

  /// Whether a LoadPlugins() has ever succeeded, even if the plug-ins were unloaded since.
  bool IsLoadSucess() const;

  /// Unloads all plug-ins, newest first. Their objects must be gone by then.
  void UnloadPlugins();
};

namespace x3 {

/// The plug-ins define it; this library only passes pointers on.
class IObject;

/// Calls x3CreateObject in the main plug-in, on any thread. That is the oldest one loaded, even if
/// AddPlugins() loaded it, from when LoadPlugins() has loaded its first until it is unloaded. False
/// if there is none or it lacks the function.
QX_API bool createObject(const char* class_id, long interface_id, IObject** object);

}  // namespace x3

/// The same as x3::createObject().
QX_API bool CreateObjectImp(const char* class_id, long interface_id, x3::IObject** object);
