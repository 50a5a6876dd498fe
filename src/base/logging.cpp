#include "qxutil/base/logging.h"

#include <io.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string_view>

#include "base/ascii.h"
#include "base/fatal_message.h"
#include "base/log_channel.h"
#include "base/process_exit.h"
#include "qxutil/base/callback.h"
#include "qxutil/base/command_line.h"
#include "qxutil/base/vlog_levels.h"
#include "qxutil/strings/utf_conversions.h"

namespace qx::logging {
namespace {

constexpr int kStandardErrorDescriptor = 2;
constexpr size_t kFatalTextKeptForDump = 1024;
constexpr DWORD kMaxErrorTextLength = 256;
constexpr UINT kFatalExitCode = 1;

constinit detail::LogChannel g_channel;
constinit detail::LogChannel g_fixed_channel;

// Closes the logs when the DLL is unloaded. When the process ends they stay open, since modules
// that are detached after this one may still log.
struct LogCloser {
  ~LogCloser() {
    if (detail::ProcessIsEnding()) return;
    g_channel.file.Get().CloseHandles();
    g_fixed_channel.file.Get().CloseHandles();
  }
};

// Made before the DLL's other static objects, and so destroyed after their destructors have logged.
constexpr int kEarliestInitPriority = 101;
[[gnu::init_priority(kEarliestInitPriority)]] const LogCloser g_log_closer;

// A plain int because VlogLevels takes its address. Use it only through std::atomic_ref.
constinit int g_min_log_level = LOG_INFO;

constinit std::atomic<bool> g_show_error_dialogs = false;
constinit std::atomic<LogMessageHandlerFunction> g_message_handler = nullptr;
constinit std::atomic<LogAssertHandlerFunction> g_assert_handler = nullptr;
constinit std::atomic<LogAssertHandlerFunction> g_report_handler = nullptr;

// Never freed, since another thread may still be reading a table that has been replaced.
constinit std::atomic<const VlogLevels*> g_vlog_info = nullptr;
constinit std::atomic<const VlogLevels*> g_vlog_info_prev = nullptr;

void ApplyVerboseSwitches() {
  const CommandLine& command_line = *CommandLine::ForCurrentProcess();
  if (!command_line.HasSwitch("v") && !command_line.HasSwitch("vmodule")) return;
  CHECK(!g_vlog_info_prev);
  g_vlog_info_prev = g_vlog_info.exchange(
      new VlogLevels(command_line.GetSwitchValueASCII("v"),
                     command_line.GetSwitchValueASCII("vmodule"), &g_min_log_level));
}

void WriteFailedComparison(std::ostream& out, std::unique_ptr<std::string> result) {
  out << "Check failed: " << *result;
}

std::string TakeText(internal::LogLine& line) { return std::move(line.stream).str() + '\n'; }

void HandleFatalLine(const std::string& text) {
  // If the handler crashes the process, a small dump holds the stack but not the heap.
  char text_on_stack[kFatalTextKeptForDump] = {};
  text.copy(text_on_stack, sizeof(text_on_stack));
  internal::DoNothing(text_on_stack);
  if (const LogAssertHandlerFunction handler = g_assert_handler) handler(text);
}

void HandleReportLine(const std::string& text) {
  if (const LogAssertHandlerFunction handler = g_report_handler) {
    handler(text);
  } else if (g_show_error_dialogs) {
    ShowFatalMessage(text);
  }
}

// Runs no destructor and no DLL's clean-up: the process is in no state to be trusted with them.
void BreakAndExit() {
  if (::IsDebuggerPresent()) ::DebugBreak();
  ::TerminateProcess(::GetCurrentProcess(), kFatalExitCode);
}

void WriteErrorText(std::ostream& out, DWORD error, const char* module_name) {
  const HMODULE module = module_name ? ::GetModuleHandleA(module_name) : nullptr;
  const DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
                      (module ? FORMAT_MESSAGE_FROM_HMODULE : 0);
  char buffer[kMaxErrorTextLength];
  std::string_view text(
      buffer, ::FormatMessageA(flags, module, error, 0, buffer, kMaxErrorTextLength, nullptr));
  if (text.empty()) {
    const DWORD lookup_error = ::GetLastError();
    out << std::dec << "Error " << lookup_error << " while retrieving error " << error;
    return;
  }
  while (!text.empty() && detail::IsAsciiWhitespace(text.back())) text.remove_suffix(1);
  out << text;
}

void WriteToStandardError(std::string_view bytes) {
  while (!bytes.empty()) {
    const int written =
        ::_write(kStandardErrorDescriptor, bytes.data(), static_cast<unsigned>(bytes.size()));
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(written));
  }
}

}  // namespace

constinit std::atomic<DcheckState> g_dcheck_state = kDchecksOff;

bool BaseInitLoggingImpl_built_with_NDEBUG(const wchar_t* log_file, LoggingDestination destination,
                                           LogLockingState locking, OldFileDeletionState deletion,
                                           DcheckState dcheck) {
  g_dcheck_state = dcheck;
  ApplyVerboseSwitches();

  LogFile& file = g_channel.file.Get();
  file.InitLock(locking, log_file);
  g_channel.destination = destination;
  if (g_channel.WritesToFile()) return file.Open(log_file, deletion);
  file.Close();
  return true;
}

void CloseLogFile() { g_channel.file.Get().Close(); }

void SetMinLogLevel(int level) {
  std::atomic_ref<int>(g_min_log_level).store(std::min(level, LOG_ERROR_REPORT));
}

int GetMinLogLevel() { return std::atomic_ref(g_min_log_level).load(std::memory_order_relaxed); }

int GetVlogVerbosity() {
  return -std::clamp(GetMinLogLevel(), -std::numeric_limits<int>::max(), LOG_WARNING);
}

int GetVlogLevelHelper(const char* file, size_t size) {
  DCHECK_OP_AS(size, >, 0U, "N > 0U");
  const VlogLevels* const table = g_vlog_info;
  if (!table || size == 0) return GetVlogVerbosity();
  return table->LevelForFile(StringPiece(file, size - 1));
}

void SetLogItems(bool process_id, bool thread_id, bool timestamp, bool tick_count) {
  g_channel.shows_process_id = process_id;
  g_channel.shows_thread_id = thread_id;
  g_channel.shows_timestamp = timestamp;
  g_channel.shows_tick_count = tick_count;
}

void SetShowErrorDialogs(bool show) { g_show_error_dialogs = show; }

void SetLogMessageHandler(LogMessageHandlerFunction handler) { g_message_handler = handler; }

LogMessageHandlerFunction GetLogMessageHandler() { return g_message_handler; }

void SetLogAssertHandler(LogAssertHandlerFunction handler) { g_assert_handler = handler; }

void SetLogReportHandler(LogAssertHandlerFunction handler) { g_report_handler = handler; }

void RawLog(int level, const char* message) {
  const StringPiece text(message);
  if (level < GetMinLogLevel() || text.empty()) return;
  const ScopedLastError keep_error;
  WriteToStandardError(text);
  if (!text.ends_with('\n')) WriteToStandardError("\n");
}

LogMessage::LogMessage(const char* file, int line, LogSeverity severity)
    : line_{.last_error = {}, .severity = severity, .file = file, .line = line} {
  g_channel.BeginLine(line_);
}

LogMessage::LogMessage(const char* file, int line, LogSeverity severity, int)
    : LogMessage(file, line, severity) {}

LogMessage::LogMessage(const char* file, int line, std::string* result)
    : LogMessage(file, line, LOG_FATAL, result) {}

LogMessage::LogMessage(const char* file, int line, LogSeverity severity, std::string* result)
    : LogMessage(file, line, severity) {
  WriteFailedComparison(stream(), std::unique_ptr<std::string>(result));
}

LogMessage::~LogMessage() {
  const std::string text = TakeText(line_);
  const LogMessageHandlerFunction handler = g_message_handler;
  if (handler && handler(line_.severity, line_.file, line_.line, line_.message_start, text)) return;

  g_channel.Write(line_.severity, text);
  if (line_.severity == LOG_FATAL) HandleFatalLine(text);
  if (line_.severity == LOG_ERROR_REPORT) HandleReportLine(text);
}

FixedLogMessage::FixedLogMessage(const char* file, int line, LogSeverity severity)
    : line_{.last_error = {}, .severity = severity, .file = file, .line = line} {
  g_fixed_channel.BeginLine(line_);
}

FixedLogMessage::FixedLogMessage(const char* file, int line, std::string* result)
    : FixedLogMessage(file, line, LOG_FATAL, result) {}

FixedLogMessage::FixedLogMessage(const char* file, int line, LogSeverity severity,
                                 std::string* result)
    : FixedLogMessage(file, line, severity) {
  WriteFailedComparison(stream(), std::unique_ptr<std::string>(result));
}

FixedLogMessage::~FixedLogMessage() {
  g_fixed_channel.Write(line_.severity, TakeText(line_));
  if (line_.severity == LOG_FATAL) BreakAndExit();
}

Win32ErrorLogMessage::Win32ErrorLogMessage(const char* file, int line, LogSeverity severity,
                                           unsigned long error, const char* module)
    : error_(error), module_(module), message_(file, line, severity) {}

Win32ErrorLogMessage::~Win32ErrorLogMessage() { WriteErrorText(stream() << ": ", error_, module_); }

}  // namespace qx::logging

namespace qx {

std::ostream& operator<<(std::ostream& stream, const wchar_t* text) {
  return text ? stream << WideToUTF8(text) : stream;
}

}  // namespace qx
