#include "support/host.h"

#include <windows.h>

#include <stdexcept>

namespace qxtest {
namespace {

template <class Function>
Function* WineFunction(const wchar_t* module, const char* name) {
  const FARPROC address = ::GetProcAddress(::GetModuleHandleW(module), name);
  if (!address) throw std::runtime_error(std::string("this test needs Wine's ") + name);
  return reinterpret_cast<Function*>(reinterpret_cast<void*>(address));
}

}  // namespace

std::string HostPath(const std::filesystem::path& path) {
  char* name =
      WineFunction<char*(const wchar_t*)>(L"kernel32.dll", "wine_get_unix_file_name")(path.c_str());
  if (!name) throw std::runtime_error("the host has no name for " + path.string());
  std::string result = name;
  ::HeapFree(::GetProcessHeap(), 0, name);
  return result;
}

namespace {

LONG Spawn(std::vector<std::string>& command, bool wait) {
  std::vector<char*> argv;
  for (std::string& word : command) argv.push_back(word.data());
  argv.push_back(nullptr);
  return WineFunction<LONG(char**, int)>(L"ntdll.dll", "__wine_unix_spawnvp")(argv.data(), wait);
}

}  // namespace

int RunOnHost(std::vector<std::string> command) { return Spawn(command, /*wait=*/true); }

void StartOnHost(std::vector<std::string> command) {
  if (Spawn(command, /*wait=*/false) != 0) {
    throw std::runtime_error("the host cannot start " + command.front());
  }
}

}  // namespace qxtest
