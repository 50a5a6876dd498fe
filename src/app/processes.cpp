#include "qxutil/app/processes.h"

#include <optional>
#include <utility>
#include <vector>

#include "app/file_description.h"
#include "app/system_snapshot.h"
#include "qxutil/strings/letter_case.h"

namespace fw::system_util {
namespace {

using qx::ScopedKernelHandle;

constexpr DWORD kIdleProcessId = 0;
constexpr DWORD kLongestPath = 32768;
constexpr DWORD kTimeToGoMs = 3000;

ScopedKernelHandle OpenToExamine(DWORD process_id) {
  return ScopedKernelHandle(
      ::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, process_id));
}

std::optional<std::wstring> ExecutableOf(const ScopedKernelHandle& process) {
  if (!process) return std::nullopt;
  std::vector<wchar_t> path(kLongestPath);
  DWORD length = kLongestPath;
  if (!::QueryFullProcessImageNameW(process.Get(), 0, path.data(), &length)) return std::nullopt;
  return std::wstring(path.data(), length);
}

// The processes stay open, so that none of their ids can pass to a new process meanwhile.
std::vector<ScopedKernelHandle> FindByDescription(const wchar_t* text) {
  std::vector<ScopedKernelHandle> matches;
  for (const PROCESSENTRY32W& entry : qx::detail::ListProcesses()) {
    ScopedKernelHandle process = OpenToExamine(entry.th32ProcessID);
    const std::optional<std::wstring> executable = ExecutableOf(process);
    if (!executable) continue;
    const auto description = qx::detail::DescribeFile(*executable, L"FileDescription");
    if (description.found && description.text.find(text) != std::wstring::npos) {
      matches.push_back(std::move(process));
    }
  }
  return matches;
}

}  // namespace

unsigned long GetProcessInID(const wchar_t* name, bool partial) {
  const std::wstring wanted = qx::MakeLowerString(name);
  for (const PROCESSENTRY32W& entry : qx::detail::ListProcesses()) {
    if (entry.th32ProcessID == kIdleProcessId) continue;
    const std::wstring found = qx::MakeLowerString(entry.szExeFile);
    if (partial ? found.find(wanted) != found.npos : found == wanted) return entry.th32ProcessID;
  }
  return kNoProcess;
}

int GetProcessFullPath(unsigned long process_id, std::wstring& path) {
  const std::optional<std::wstring> executable = ExecutableOf(OpenToExamine(process_id));
  if (executable) path = *executable;
  return executable.has_value();
}

int KillProcess(const wchar_t* text) {
  if (*text == L'\0') return 0;
  const std::vector<ScopedKernelHandle> matches = FindByDescription(text);
  int result = 0;
  for (const ScopedKernelHandle& match : matches) {
    const ScopedKernelHandle process(
        ::OpenProcess(PROCESS_TERMINATE, FALSE, ::GetProcessId(match.Get())));
    if (process) result = ::TerminateProcess(process.Get(), /*uExitCode=*/0);
  }
  if (!matches.empty()) ::Sleep(kTimeToGoMs);
  return result;
}

}  // namespace fw::system_util
