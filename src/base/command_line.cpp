#include "qxutil/base/command_line.h"

#include <algorithm>
#include <string_view>

#include "qxutil/base/lazy_instance.h"
#include "qxutil/base/scoped_resource.h"
#include "qxutil/base/windows.h"
#include "qxutil/strings/character_set.h"
#include "qxutil/strings/letter_case.h"
#include "qxutil/strings/utf_conversions.h"

#include <shellapi.h>

namespace qx {
namespace {

constexpr std::wstring_view kEndOfSwitches = L"--";

struct ProcessCommandLine : CommandLine {
  ProcessCommandLine() : CommandLine(::GetCommandLineW()) {}
};

constinit LeakyLazyInstance<ProcessCommandLine> g_process_command_line;

// What follows a switch's dashes or slash; empty if the argument is no switch.
std::wstring_view SwitchBody(std::wstring_view argument) {
  for (const std::wstring_view prefix : {L"--", L"-", L"/"}) {
    if (argument.starts_with(prefix)) return argument.substr(prefix.size());
  }
  return {};
}

}  // namespace

CommandLine::CommandLine(const std::wstring& command_line) {
  int count = 0;
  const ScopedLocalMemory<wchar_t*> arguments(::CommandLineToArgvW(command_line.c_str(), &count));
  if (!arguments) return;
  for (int i = 1; i < count && arguments.Get()[i] != kEndOfSwitches; ++i) {
    const std::wstring_view body = SwitchBody(arguments.Get()[i]);
    const std::wstring name(body.substr(0, body.find(L'=')));
    if (name.empty()) continue;
    const std::wstring_view value = body.substr(std::min(name.size() + 1, body.size()));
    switches_[MakeLowerString(WideToUTF8(name))] = value;
  }
}

const CommandLine* CommandLine::ForCurrentProcess() { return &g_process_command_line.Get(); }

bool CommandLine::HasSwitch(const std::string& name) const {
  return switches_.contains(MakeLowerString(name));
}

std::wstring CommandLine::GetSwitchValueNative(const std::string& name) const {
  const auto found = switches_.find(MakeLowerString(name));
  return found == switches_.end() ? std::wstring() : found->second;
}

std::string CommandLine::GetSwitchValueASCII(const std::string& name) const {
  const std::wstring value = GetSwitchValueNative(name);
  return IsStringASCII(value) ? UTF16ToASCII(value) : std::string();
}

}  // namespace qx
