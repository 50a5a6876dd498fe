#pragma once

// The base runtime's log and checks. By default lines go to debug.log beside the executable, and
// those of ERROR and above also to standard error. Any thread may log.
//
//     LOG(WARNING) << "Retrying " << name;    [0313/090507:WARNING:sync.cpp(42)] Retrying mail
//     CHECK_LE(used, size) << " in " << name;
//
// A failed check writes its line, calls the host's handler and RETURNS: the code after it must
// still be safe. A statement that is switched off evaluates none of its arguments, and no statement
// changes GetLastError().

#include <atomic>
#include <concepts>
#include <cstddef>
#include <ostream>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>

#include "qxutil/base/export.h"
#include "qxutil/base/scoped_last_error.h"
#include "qxutil/base/windows.h"

/// Logs at INFO, WARNING, ERROR, ERROR_REPORT or FATAL, if the minimum level admits it.
#define LOG(severity) QX_LOG_AT(::qx::logging::LOG_##severity)

/// As LOG, and ends the line with ": " and the system's text for GetLastError().
#define LOG_LAST_ERROR(severity)                                                \
  QX_LOG_WHEN(::qx::logging::LOG_##severity >= ::qx::logging::GetMinLogLevel(), \
              Win32ErrorLogMessage, ::qx::logging::LOG_##severity, ::GetLastError())

/// Logs if this source file's verbose level (see VlogLevels) is at least `level`.
#define VLOG(level)                                                                     \
  QX_LOG_WHEN((level) <= ::qx::logging::GetVlogLevelHelper(__FILE__, sizeof(__FILE__)), \
              LogMessage, -(level))

/// Logs "Check failed: condition. " at FATAL if the condition is false.
#define CHECK(condition) CHECK_AS(condition, #condition)

/// As CHECK, at ERROR_REPORT, and evaluated only while g_dcheck_state is on, in any kind of build.
#define DCHECK(condition) DCHECK_AS(condition, #condition)

/// A DCHECK that fails wherever it is reached.
#define NOTREACHED() DCHECK(false)

/// Checks that also show both values: "Check failed: a == b (1 vs. 2)". Each operand is evaluated
/// once, and integers compare by value whatever their signedness.
#define CHECK_EQ(a, b) CHECK_OP_AS(a, ==, b, #a " == " #b)
#define CHECK_NE(a, b) CHECK_OP_AS(a, !=, b, #a " != " #b)
#define CHECK_LT(a, b) CHECK_OP_AS(a, <, b, #a " < " #b)
#define CHECK_LE(a, b) CHECK_OP_AS(a, <=, b, #a " <= " #b)
#define CHECK_GT(a, b) CHECK_OP_AS(a, >, b, #a " > " #b)
#define CHECK_GE(a, b) CHECK_OP_AS(a, >=, b, #a " >= " #b)
#define DCHECK_EQ(a, b) DCHECK_OP_AS(a, ==, b, #a " == " #b)
#define DCHECK_NE(a, b) DCHECK_OP_AS(a, !=, b, #a " != " #b)
#define DCHECK_LT(a, b) DCHECK_OP_AS(a, <, b, #a " < " #b)
#define DCHECK_LE(a, b) DCHECK_OP_AS(a, <=, b, #a " <= " #b)
#define DCHECK_GT(a, b) DCHECK_OP_AS(a, >, b, #a " > " #b)
#define DCHECK_GE(a, b) DCHECK_OP_AS(a, >=, b, #a " >= " #b)

/// The same checks with `text` in place of the condition's source, for a report whose wording must
/// not change with the code: `DCHECK_AS(size != 0, "size")`, `DCHECK_OP_AS(n, >, 0, "N > 0U")`.
#define CHECK_AS(condition, text) QX_CHECK(true, LOG_FATAL, condition, text)
#define DCHECK_AS(condition, text) \
  QX_CHECK(::qx::logging::DchecksAreOn(), LOG_ERROR_REPORT, condition, text)
#define CHECK_OP_AS(a, op, b, text) QX_CHECK_OP(true, LOG_FATAL, a, op, b, text)
#define DCHECK_OP_AS(a, op, b, text) \
  QX_CHECK_OP(::qx::logging::DchecksAreOn(), LOG_ERROR_REPORT, a, op, b, text)

// The machinery of the statements above. None ends in an open `if`, which could capture an `else`.
#define QX_LOG_WHEN(wanted, Message, ...)          \
  !(wanted) ? static_cast<void>(0)                 \
            : ::qx::logging::LogMessageVoidify() & \
                  ::qx::logging::Message(__FILE__, __LINE__, __VA_ARGS__).stream()
#define QX_LOG_AT(severity) \
  QX_LOG_WHEN(severity >= ::qx::logging::GetMinLogLevel(), LogMessage, severity)
#define QX_CHECK(on, severity, condition, text)                          \
  QX_LOG_WHEN((on) && !(condition), LogMessage, ::qx::logging::severity) \
      << "Check failed: " << (text) << ". "
#define QX_COMPARE(a, op, b, text)                  \
  ::qx::internal::CompareForCheck((a), (b), (text), \
                                  [](const auto& qx_a, const auto& qx_b) { return qx_a op qx_b; })
#define QX_CHECK_OP(on, severity, a, op, b, text)                                 \
  for (auto qx_failure = (on) ? QX_COMPARE(a, op, b, text) : nullptr; qx_failure; \
       qx_failure = nullptr)                                                      \
  ::qx::logging::LogMessage(__FILE__, __LINE__, ::qx::logging::severity, qx_failure).stream()

namespace qx::logging {

/// One of the values below, or -n for verbose level n.
using LogSeverity = int;
inline constexpr LogSeverity LOG_INFO = 0;
inline constexpr LogSeverity LOG_WARNING = 1;
inline constexpr LogSeverity LOG_ERROR = 2;
inline constexpr LogSeverity LOG_ERROR_REPORT = 3;  ///< Also goes to the report handler.
inline constexpr LogSeverity LOG_FATAL = 4;         ///< Also goes to the assert handler.

/// <windows.h> defines ERROR as 0, which is what LOG receives from a macro that passes ERROR on.
inline constexpr LogSeverity LOG_0 = LOG_ERROR;

/// Where lines go. Standard error gets all that the debugger gets, and always ERROR and above.
enum LoggingDestination {
  kLogToNeither = 0,
  kLogToFile = 1,
  kLogToDebugger = 2,
  kLogToFileAndDebugger = 3,
};

/// Who takes turns at the log file.
enum LogLockingState {
  kLockAcrossProcesses = 0,  ///< Every process that logs to the same path, by a named mutex.
  kLockWithinProcess = 1,    ///< Only the threads of this process.
};

/// What becomes of a log file that already exists.
enum OldFileDeletionState {
  kDeleteOldFile = 0,
  kAppendToOldFile = 1,
};

enum DcheckState {
  kDchecksOff = 0,
  kDchecksOn = 1,
};

/// Whether DCHECKs are evaluated. Off until the host assigns to it or sets logging up.
QX_API extern std::atomic<DcheckState> g_dcheck_state;

/// Sets logging up; call it early, before other threads log. It also applies the process's `--v`
/// and `--vmodule` switches (see VlogLevels). If `log_file` cannot be opened, debug.log in the
/// current folder is used; false if that fails too. A later call may change everything but the
/// lock, whose kind and name the first call, or an earlier line, has fixed.
QX_API bool BaseInitLoggingImpl_built_with_NDEBUG(const wchar_t* log_file,
                                                  LoggingDestination destination,
                                                  LogLockingState locking,
                                                  OldFileDeletionState deletion,
                                                  DcheckState dcheck);

/// Closes the log file. The next line opens it again and appends.
QX_API void CloseLogFile();

/// The lowest severity that is logged: INFO at first, and never set above ERROR_REPORT.
/// A level of -n switches on VLOG(n) and below.
QX_API void SetMinLogLevel(int level);
QX_API int GetMinLogLevel();

/// The verbose level of files that have none of their own; -1 if even INFO is off.
QX_API int GetVlogVerbosity();

/// The verbose level of a source file. `size` counts the path's terminator too.
QX_API int GetVlogLevelHelper(const char* file, size_t size);

/// Chooses what precedes the severity in "[pid:tid:MMDD/HHMMSS:tick:SEVERITY:file(line)] ".
/// At first that is only the timestamp, in local time.
QX_API void SetLogItems(bool process_id, bool thread_id, bool timestamp, bool tick_count);

/// Whether an ERROR_REPORT line that no report handler takes is shown to the user, by
/// debug_message.exe beside the executable or else in a message box. Off at first.
QX_API void SetShowErrorDialogs(bool show);

/// Sees each line first, on the logging thread. `text` is the whole line with its newline, and the
/// message begins at `message_start`. Returning true ends the matter: the line is written nowhere,
/// and the assert and report handlers are not called.
using LogMessageHandlerFunction = bool (*)(int severity, const char* file, int line,
                                           size_t message_start, const std::string& text);

/// Null removes the handler.
QX_API void SetLogMessageHandler(LogMessageHandlerFunction handler);
QX_API LogMessageHandlerFunction GetLogMessageHandler();

/// Receives a whole line after it has been written. It must not throw.
using LogAssertHandlerFunction = void (*)(const std::string& text);

/// The handler of FATAL lines: the place to end the process, if the host wants that.
QX_API void SetLogAssertHandler(LogAssertHandlerFunction handler);

/// The handler of ERROR_REPORT lines, failed DCHECKs among them.
QX_API void SetLogReportHandler(LogAssertHandlerFunction handler);

/// Writes `message` as a line to standard error, if the minimum level admits it, without prefix,
/// lock, allocation or handlers.
QX_API void RawLog(int level, const char* message);

/// True if DCHECKs are evaluated now.
inline bool DchecksAreOn() {
  return g_dcheck_state.load(std::memory_order_relaxed) == kDchecksOn &&
         GetMinLogLevel() <= LOG_ERROR_REPORT;
}

}  // namespace qx::logging

namespace qx::internal {

/// A line while it is being put together.
struct LogLine {
  // First, so that it is saved before, and restored after, everything else.
  ScopedLastError last_error;
  int severity;
  const char* file;
  int line;
  std::ostringstream stream{};
  size_t message_start = 0;
};

}  // namespace qx::internal

namespace qx::logging {

/// One line, written when the object is destroyed, whatever the minimum level. The macros make
/// these. `file` is not copied.
class QX_API LogMessage {
 public:
  LogMessage(const char* file, int line, LogSeverity severity = LOG_INFO);

  /// The counter is ignored.
  LogMessage(const char* file, int line, LogSeverity severity, int ctr);

  /// A failed comparison, FATAL unless stated. Deletes `result`, from MakeCheckOpString().
  LogMessage(const char* file, int line, std::string* result);
  LogMessage(const char* file, int line, LogSeverity severity, std::string* result);

  ~LogMessage();

  std::ostream& stream() { return line_.stream; }

 private:
  internal::LogLine line_;
};

/// A LogMessage that no setting or handler reaches: it always goes to debug.log beside the
/// executable. A FATAL one then ends the process with exit code 1, after a breakpoint if a debugger
/// is attached.
class QX_API FixedLogMessage {
 public:
  FixedLogMessage(const char* file, int line, LogSeverity severity);

  /// A failed comparison, FATAL unless stated. Deletes `result`, from MakeCheckOpString().
  FixedLogMessage(const char* file, int line, std::string* result);
  FixedLogMessage(const char* file, int line, LogSeverity severity, std::string* result);

  ~FixedLogMessage();

  std::ostream& stream() { return line_.stream; }

 private:
  internal::LogLine line_;
};

/// A LogMessage that ends with ": " and the text for a Windows error code. The text is sought first
/// in `module`, if that names a loaded module.
class QX_API Win32ErrorLogMessage {
 public:
  Win32ErrorLogMessage(const char* file, int line, LogSeverity severity, unsigned long error,
                       const char* module = nullptr);
  ~Win32ErrorLogMessage();

  std::ostream& stream() { return message_.stream(); }

 private:
  const unsigned long error_;
  const char* const module_;
  LogMessage message_;
};

/// Gives a chain of << the type void, so that it can be one branch of a ?: statement.
struct LogMessageVoidify {
  void operator&(std::ostream&) const {}
};

/// "names (a vs. b)" in a new string, which the caller owns. Enumerations are written as numbers,
/// and pointers, to characters too, as addresses.
template <class A, class B>
std::string* MakeCheckOpString(const A& a, const B& b, const char* names) {
  std::ostringstream text;
  const auto write = [&text]<class T>(const T& value) {
    if constexpr (std::is_enum_v<T>) {
      text << +static_cast<std::underlying_type_t<T>>(value);
    } else if constexpr (std::is_pointer_v<T>) {
      text << reinterpret_cast<const void*>(value);
    } else {
      text << value;
    }
  };
  text << names << " (";
  write(a);
  text << " vs. ";
  write(b);
  text << ')';
  return new std::string(text.str());
}

}  // namespace qx::logging

namespace qx {
namespace internal {

/// Null if `holds(a, b)`; otherwise the text of the failure, which the caller owns.
template <class A, class B, class Relation>
std::string* CompareForCheck(const A& a, const B& b, const char* names, Relation holds) {
  if constexpr (std::integral<A> && std::integral<B>) {
    // The unary plus turns bools and characters into the integers that std::cmp_less accepts.
    if (holds(std::cmp_greater(+a, +b) - std::cmp_less(+a, +b), 0)) return nullptr;
  } else {
    if (holds(a, b)) return nullptr;
  }
  const ScopedLastError keep_error;
  return logging::MakeCheckOpString(a, b, names);
}

}  // namespace internal

/// Writes wide text to a narrow stream, such as a log statement's, as UTF-8. Null writes nothing.
QX_API std::ostream& operator<<(std::ostream& stream, const wchar_t* text);

}  // namespace qx

// Neither operand leads the compiler to namespace qx, and clients log from outside it.
using qx::operator<<;
