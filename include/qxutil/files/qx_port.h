#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "qxutil/base/export.h"
#include "qxutil/base/windows.h"

// Without optimisation <string.h> also makes macros of these, which would rename our members. Its
// functions of the same names remain.
#undef strcasecmp
#undef strncasecmp

struct timeval;

namespace qx {

/// Windows equivalents for code written against POSIX, and callbacks for console events. Narrow
/// texts are in the system code page. Any thread may call.
class QX_API QXPort {
 public:
  /// Adds a callback for Ctrl+C or for the system's shutdown; there is no removing one. Callbacks
  /// run in order on a thread of the system's, and must not register others. What they throw is
  /// ignored.
  ///
  /// Shortly after the first registration, no console event has its default effect any more: even
  /// Ctrl+C no longer ends the process. The library then stays loaded for good.
  static void registerCtrlC(std::function<void()> callback);
  static void registerTerm(std::function<void()> callback);

  /// Runs `command` through the command processor, so it must not hold untrusted text. Returns its
  /// standard output up to the first zero byte, and less than 2 MiB of it; empty on failure.
  static std::string exec(const char* command);

  /// The process's environment, which its children inherit. The C run-time's getenv() does not see
  /// what is set here. An unset variable is empty.
  static std::string getEnv(const std::string& name);
  static void setEnv(const std::string& name, const std::string& value);

  /// The process's id.
  static long long getpid();

  /// closesocket().
  static int closeSocket(int socket);

  /// The C run-time's functions of these names. fopen() shares the file with readers only, and only
  /// when reading; fseek() has 64 bits; lstat() treats a link like any other entry.
  static FILE* fopen(const char* name, const char* mode);
  static void fclose(FILE* file);
  static int fileno(FILE* file);
  static void fseek(FILE* file, long long offset, int origin);
  static int fstat(int descriptor, struct _stat64i32* status);
  static int lstat(const char* path, struct _stat64i32* status);
  static int chmod(const char* path, unsigned short mode);
  static int mkdir(const char* path);
  static int rmdir(const char* path);

  /// The time since 1970 UTC, with the seconds in 32 bits. Always returns 0.
  static int gettimeofday(timeval& time);

  /// The C run-time's conversions between seconds since 1970 and calendar fields.
  static void gmtime_r(const long long* time, tm* fields);
  static void localtime_r(const long long* time, tm* fields);
  static long long timegm(tm* fields);

  /// The C run-time's functions of these names, except that strcmp() gives exactly -1, 0 or 1.
  static int strcmp(const char* a, const char* b);
  static int strncmp(const char* a, const char* b, size_t count);
  static int strcasecmp(const char* a, const char* b);
  static int strncasecmp(const char* a, const char* b, size_t count);
  static size_t strlen(const char* text);
  static char* strncpy(char* destination, const char* source, size_t count);
  static const char* strstr(const char* text, const char* pattern);

  /// strstr() within the first `count` characters, beyond which `text` is not read.
  static const char* strnstr(const char* text, const char* pattern, int count);

 protected:
  /// Adds a callback for a console event such as CTRL_BREAK_EVENT.
  static void registerSig(int event, std::function<void()> callback);

  /// Starts the thread that installs HandlerRoutine().
  static void registerSig(int event);

  /// Runs the event's callbacks. Always answers TRUE, "handled", even if there are none.
  static BOOL WINAPI HandlerRoutine(DWORD event);

  /// The callbacks of each event, guarded by `_mutex`, which is held while they run.
  static std::unordered_map<int, std::vector<std::function<void()>>> _callbacks;
  static std::mutex _mutex;
};

}  // namespace qx
