/*
 * Starts a program whose standard output and error go to one file in a temporary folder, and lets
 * a test wait for it, kill it or read that file. A file cannot fill up and block the child as an
 * unread pipe would.
 */
#include "support/child_process.h"

#include <windows.h>

#include <system_error>

namespace qxtest {
namespace {

constexpr wchar_t kOutputFile[] = L"output";
constexpr DWORD kLongestPath = 32768;
constexpr UINT kKilledExitCode = 137;

[[noreturn]] void ThrowLastError(const char* what) {
  throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(), what);
}

}  // namespace

std::filesystem::path ThisProgram() {
  std::wstring path(kLongestPath, L'\0');
  path.resize(::GetModuleFileNameW(nullptr, path.data(), kLongestPath));
  return path;
}

ChildProcess::ChildProcess(const std::filesystem::path& program, const std::wstring& arguments)
    : process_(nullptr, &::CloseHandle) {
  // The child can use the output handle only if it is inheritable here and CreateProcessW is told
  // to inherit.
  SECURITY_ATTRIBUTES inheritable = {sizeof(inheritable), nullptr, TRUE};
  // Append access puts each write at the end, and the sharing flags let Output() read while the
  // child runs.
  const Handle output(::CreateFileW((folder_ / kOutputFile).c_str(), FILE_APPEND_DATA,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    &inheritable, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr),
                      &::CloseHandle);
  if (output.get() == INVALID_HANDLE_VALUE) ThrowLastError("cannot create a child's output file");

  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = startup.hStdError = output.get();
  // The quotes keep a path with spaces one word. CreateProcessW may write to this buffer, so it
  // cannot be const.
  std::wstring command_line = L'"' + program.native() + L"\" " + arguments;
  PROCESS_INFORMATION started;
  if (!::CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        nullptr, &startup, &started)) {
    ThrowLastError("cannot start a child process");
  }
  process_.reset(started.hProcess);
  ::CloseHandle(started.hThread);
}

// Kill() waits, so the child is gone before folder_ is destroyed.
ChildProcess::~ChildProcess() { Kill(); }

unsigned long ChildProcess::id() const { return ::GetProcessId(handle()); }

unsigned long ChildProcess::Wait() {
  ::WaitForSingleObject(handle(), INFINITE);
  DWORD exit_code = kKilledExitCode;
  ::GetExitCodeProcess(handle(), &exit_code);
  return exit_code;
}

void ChildProcess::Kill() {
  ::TerminateProcess(handle(), kKilledExitCode);
  // TerminateProcess only requests the end. For a program that has already ended it changes
  // nothing, and this returns at once.
  Wait();
}

std::string ChildProcess::Output() const { return ReadBytes(folder_ / kOutputFile); }

}  // namespace qxtest
