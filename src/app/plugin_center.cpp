#include "qxutil/app/plugin_center.h"

#include <atomic>

#include "app/plugin_list.h"
#include "app/plugin_table.h"
#include "base/find_function.h"
#include "base/module_path.h"
#include "files/entries.h"
#include "qxutil/app/application_folders.h"
#include "qxutil/files/file_path.h"
#include "qxutil/logmgr/log_statement.h"
#include "qxutil/strings/code_pages.h"

namespace {

namespace detail = qx::detail;
using detail::kLoadPluginsName;

struct State {
  detail::PluginTable plugins;
  std::atomic<bool> list_was_loaded = false;
  std::string hook_module;
  std::string hook_function;
};

State& GetState() {
  static State state;
  return state;
}

void OnBeforeLoadPlugins(const std::string& module_name, const std::string& function_name) {
  if (module_name.empty() || function_name.empty()) {
    FW_LOG(kWarning, __func__) << "can not call [BeforeLoadPlugins], modulename=" << module_name
                               << ", funcname=" << function_name;
    return;
  }
  // Never unloaded: what the hook sets up may point into its module.
  const HMODULE module = ::LoadLibraryA(module_name.c_str());
  const auto hook = detail::FindFunction<void()>(module, function_name.c_str());
  const DWORD error = ::GetLastError();
  if (!module) {
    FW_LOG(kError, __func__) << "failed to load module:" << module_name << ", error code=" << error;
  } else if (!hook) {
    FW_LOG(kError, __func__) << "failed to get func:" << function_name << ", error code=" << error;
  } else {
    hook();
  }
}

bool LoadListedPlugin(const std::wstring& path, const std::wstring& program_folder) {
  if (!detail::Exists(path)) {
    FW_LOG_W(kError, kLoadPluginsName) << L'[' << path << L"] isn't exist!";
    return false;
  }
  if (!GetState().plugins.Load(path, program_folder)) {
    const DWORD error = ::GetLastError();
    FW_LOG_W(kError, kLoadPluginsName) << L"failed to load [" << path << L"] last_err=" << error;
    return false;
  }
  GetState().plugins.AppointMainModule();
  FW_LOG_W(kInfo, kLoadPluginsName) << L'[' << path << L"] load successfully!";
  return true;
}

}  // namespace

void PluginCenter::SetBeforeLoadPlugins(const std::string& module_name,
                                        const std::string& function_name) {
  GetState().hook_module = module_name;
  GetState().hook_function = function_name;
  FW_LOG(kInfo, "PluginCenter::SetBeforeLoadPlugins")
      << "modulename=" << module_name << ", funcname=" << function_name;
}

bool PluginCenter::LoadPlugins() {
  State& state = GetState();
  // First, since the hook may choose the main module and with it the folders.
  OnBeforeLoadPlugins(state.hook_module, state.hook_function);

  const std::wstring program_folder = fw::system_util::GetAPPBinPath();
  const auto plugins =
      detail::ReadPluginList(fw::system_util::GetHomePath() + L"config/plugininfos.json");
  if (!plugins) return false;
  for (const std::wstring& plugin : *plugins) {
    if (!LoadListedPlugin(program_folder + plugin, program_folder)) return false;
  }
  state.list_was_loaded = true;
  return true;
}

bool PluginCenter::AddPlugins(const std::string& folder, const std::string& name) {
  constexpr const wchar_t* kName = L"PluginCenter::AddPlugins";
  const std::wstring executable_folder = qx::FilePath(detail::ModulePath()).DirName().value();
  const std::wstring path = executable_folder + L'\\' + qx::SysNativeMBToWide(folder) + L'\\' +
                            qx::SysNativeMBToWide(name) + L".dll";
  if (!detail::Exists(path)) {
    FW_LOG_W(kError, kName) << L"插件[" << path << L"]丢失，软件功能可能不正常!";
    return false;
  }
  if (GetState().plugins.Load(path, executable_folder)) return true;
  const DWORD error = ::GetLastError();
  FW_LOG_W(kError, kName) << L"插件[" << path << L"]加载失败，程序应该退出! last_err=" << error;
  return false;
}

bool PluginCenter::IsLoadSucess() const { return GetState().list_was_loaded; }

void PluginCenter::UnloadPlugins() { GetState().plugins.UnloadAll(); }

bool x3::createObject(const char* class_id, long interface_id, IObject** object) {
  const auto create = detail::FindFunction<bool(const char*, long, IObject**)>(
      GetState().plugins.main_module(), "x3CreateObject");
  return create && create(class_id, interface_id, object);
}

bool CreateObjectImp(const char* class_id, long interface_id, x3::IObject** object) {
  return x3::createObject(class_id, interface_id, object);
}
