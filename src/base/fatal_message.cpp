#include "base/fatal_message.h"

#include "base/module_path.h"
#include "qxutil/base/scoped_resource.h"
#include "qxutil/base/windows.h"
#include "qxutil/strings/utf_conversions.h"

namespace qx::logging {
namespace {

// The viewer takes the message as its whole command line.
bool ShowInViewer(std::wstring message) {
  const std::wstring viewer = detail::ModuleFolder() + L"debug_message.exe";
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION started = {};
  if (!::CreateProcessW(viewer.c_str(), message.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &started)) {
    return false;
  }
  const ScopedKernelHandle thread(started.hThread);
  const ScopedKernelHandle process(started.hProcess);
  ::WaitForSingleObject(process.Get(), INFINITE);
  return true;
}

}  // namespace

void ShowFatalMessage(const std::string& text) {
  const std::wstring message = UTF8ToWide(text);
  if (message.empty() || ShowInViewer(message)) return;
  ::MessageBoxW(nullptr, message.c_str(), L"Fatal error", MB_OK | MB_ICONHAND | MB_TOPMOST);
}

}  // namespace qx::logging
