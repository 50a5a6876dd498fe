#include "qxutil/files/qx_port.h"

#include <direct.h>
#include <io.h>

#include <algorithm>
#include <memory>
#include <string_view>
#include <thread>
#include <utility>

#include "files/system_text.h"
#include "qxutil/base/time.h"
#include "strings/view.h"

namespace qx {
namespace {

constexpr size_t kMaxCommandOutput = 2 * 1024 * 1024 - 1;

// The system goes on calling the console handler after a client has freed the library.
void KeepLibraryLoaded() {
  HMODULE module;
  ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                       reinterpret_cast<const wchar_t*>(&KeepLibraryLoaded), &module);
}

}  // namespace

std::unordered_map<int, std::vector<std::function<void()>>> QXPort::_callbacks;
std::mutex QXPort::_mutex;

void QXPort::registerCtrlC(std::function<void()> callback) {
  registerSig(CTRL_C_EVENT, std::move(callback));
}

void QXPort::registerTerm(std::function<void()> callback) {
  registerSig(CTRL_SHUTDOWN_EVENT, std::move(callback));
}

void QXPort::registerSig(int event, std::function<void()> callback) {
  const std::lock_guard hold(_mutex);
  if (!_callbacks.contains(event)) registerSig(event);
  _callbacks[event].push_back(std::move(callback));
}

void QXPort::registerSig(int /*event*/) {
  KeepLibraryLoaded();
  // Installing waits for a running handler, which may be waiting for the mutex that we hold.
  std::thread([] { ::SetConsoleCtrlHandler(&HandlerRoutine, TRUE); }).detach();
}

BOOL WINAPI QXPort::HandlerRoutine(DWORD event) {
  const std::lock_guard hold(_mutex);
  const auto found = _callbacks.find(static_cast<int>(event));
  if (found == _callbacks.end()) return TRUE;
  for (const std::function<void()>& callback : found->second) {
    try {
      std::function<void()> copy = callback;
      copy();
    } catch (...) {
      // This thread is the system's, and the remaining callbacks still need to run.
    }
  }
  return TRUE;
}

std::string QXPort::exec(const char* command) {
  const std::unique_ptr<FILE, int (*)(FILE*)> pipe(::_popen(command, "r"), &::_pclose);
  if (!pipe) return {};
  std::string output(kMaxCommandOutput, '\0');
  output.resize(std::fread(output.data(), 1, output.size(), pipe.get()));
  return std::string(detail::UntilNul(output));
}

std::string QXPort::getEnv(const std::string& name) {
  return detail::ReadSystemText<char>([&](char* buffer, DWORD capacity) {
    return ::GetEnvironmentVariableA(name.c_str(), buffer, capacity);
  });
}

void QXPort::setEnv(const std::string& name, const std::string& value) {
  ::SetEnvironmentVariableA(name.c_str(), value.c_str());
}

long long QXPort::getpid() { return ::GetCurrentProcessId(); }

int QXPort::closeSocket(int socket) { return ::closesocket(static_cast<SOCKET>(socket)); }

FILE* QXPort::fopen(const char* name, const char* mode) {
  FILE* file = nullptr;
  return ::fopen_s(&file, name, mode) == 0 ? file : nullptr;
}

void QXPort::fclose(FILE* file) { std::fclose(file); }

int QXPort::fileno(FILE* file) { return ::_fileno(file); }

void QXPort::fseek(FILE* file, long long offset, int origin) { ::_fseeki64(file, offset, origin); }

int QXPort::fstat(int descriptor, struct _stat64i32* status) {
  return ::_fstat64i32(descriptor, status);
}

int QXPort::lstat(const char* path, struct _stat64i32* status) {
  return ::_stat64i32(path, status);
}

int QXPort::chmod(const char* path, unsigned short mode) { return ::_chmod(path, mode); }

int QXPort::mkdir(const char* path) { return ::_mkdir(path); }

int QXPort::rmdir(const char* path) { return ::_rmdir(path); }

int QXPort::gettimeofday(timeval& time) {
  FILETIME now;
  ::GetSystemTimeAsFileTime(&now);
  const int64_t microseconds = (Time::FromFileTime(now) - Time::UnixEpoch()).InMicroseconds();
  time.tv_sec = static_cast<long>(microseconds / Time::kMicrosecondsPerSecond);
  time.tv_usec = static_cast<long>(microseconds % Time::kMicrosecondsPerSecond);
  return 0;
}

void QXPort::gmtime_r(const long long* time, tm* fields) { ::_gmtime64_s(fields, time); }

void QXPort::localtime_r(const long long* time, tm* fields) { ::_localtime64_s(fields, time); }

long long QXPort::timegm(tm* fields) { return ::_mkgmtime64(fields); }

int QXPort::strcmp(const char* a, const char* b) { return std::clamp(std::strcmp(a, b), -1, 1); }

int QXPort::strncmp(const char* a, const char* b, size_t count) {
  return std::strncmp(a, b, count);
}

int QXPort::strcasecmp(const char* a, const char* b) { return ::_stricmp(a, b); }

int QXPort::strncasecmp(const char* a, const char* b, size_t count) {
  return ::_strnicmp(a, b, count);
}

size_t QXPort::strlen(const char* text) { return std::strlen(text); }

char* QXPort::strncpy(char* destination, const char* source, size_t count) {
  return std::strncpy(destination, source, count);
}

const char* QXPort::strstr(const char* text, const char* pattern) {
  return std::strstr(text, pattern);
}

const char* QXPort::strnstr(const char* text, const char* pattern, int count) {
  const std::string_view searchable(text, ::strnlen(text, std::max(count, 0)));
  const size_t position = searchable.find(pattern);
  return position == searchable.npos ? nullptr : text + position;
}

}  // namespace qx
