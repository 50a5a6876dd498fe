#include "app/plugin_list.h"

#include <json/json.h>

#include <stdexcept>

#include "files/entries.h"
#include "files/whole_file.h"
#include "qxutil/logmgr/log_statement.h"
#include "qxutil/strings/code_pages.h"

namespace qx::detail {
namespace {

using fw::convert_util::UTF82Unicode;

struct MemberNames {
  const char* preferred;
  const char* alternative;
};

constexpr MemberNames kFolder = {"path", "pluginpath"};
constexpr MemberNames kGroups[] = {
    {"framework", "fw_pluginname"},
    {"plugins", "bizz_pluginname"},
    {"xplugins", "x_pluginname"},
};

// The null value if the list has neither.
const Json::Value& Member(const Json::Value& list, MemberNames names) {
  return list[list.isMember(names.preferred) ? names.preferred : names.alternative];
}

std::wstring TextOf(const Json::Value& value) {
  // asString() alone would make a name out of a number.
  if (!value.isString()) throw std::runtime_error("Type is not convertible to string");
  return UTF82Unicode(value.asString());
}

// Throws if a value has the wrong type.
std::vector<std::wstring> PluginsOf(const Json::Value& list) {
  if (!list.isObject()) throw std::runtime_error("Type is not convertible to object");
  const Json::Value& folder = Member(list, kFolder);
  const std::wstring prefix = L'/' + (folder.isNull() ? L"" : TextOf(folder)) + L'/';

  std::vector<std::wstring> plugins;
  for (const MemberNames names : kGroups) {
    const Json::Value& group = Member(list, names);
    if (group.isNull()) continue;
    if (!group.isArray()) throw std::runtime_error("Type is not convertible to array");
    for (const Json::Value& name : group) plugins.push_back(prefix + TextOf(name) + L".dll");
  }
  return plugins;
}

std::optional<std::vector<std::wstring>> ParsePluginList(const std::string& json) {
  try {
    Json::Reader reader;
    Json::Value list;
    if (reader.parse(json, list)) return PluginsOf(list);
    FW_LOG_W(kError, kLoadPluginsName) << L"failed to parse plugininfos.json: "
                                       << UTF82Unicode(reader.getFormattedErrorMessages());
  } catch (const std::exception& error) {
    const DWORD code = ::GetLastError();
    FW_LOG_W(kError, kLoadPluginsName) << L"load plugininfos.json except("
                                       << UTF82Unicode(error.what()) << L"), errorcode = " << code;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::vector<std::wstring>> ReadPluginList(const std::wstring& file) {
  if (!Exists(file)) {
    FW_LOG_W(kError, kLoadPluginsName) << file << L" isn't exist!";
    return std::nullopt;
  }
  std::string json;
  if (!ReadWholeFile(file, json)) {
    FW_LOG_W(kError, kLoadPluginsName) << L"failed to read file to string.";
    return std::nullopt;
  }
  FW_LOG_W(kDebug, kLoadPluginsName) << L"json content=" << UTF82Unicode(json);
  return ParsePluginList(json);
}

}  // namespace qx::detail
