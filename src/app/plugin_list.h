#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qx::detail {

/// The name that the lines logged on behalf of PluginCenter::LoadPlugins() begin with.
inline constexpr wchar_t kLoadPluginsName[] = L"PluginCenter::LoadPlugins";

/// The plug-ins that the list in `file` names, in loading order, each as "/folder/name.dll". If it
/// is missing or malformed, the reason is logged and there is no result.
std::optional<std::vector<std::wstring>> ReadPluginList(const std::wstring& file);

}  // namespace qx::detail
