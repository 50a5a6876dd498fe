#include "base/log_channel.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <iomanip>
#include <utility>

#include "base/source_path.h"

namespace qx::detail {
namespace {

constexpr std::array kSeverityNames = {"INFO", "WARNING", "ERROR", "ERROR_REPORT", "FATAL"};

void WriteSeverity(std::ostream& out, logging::LogSeverity severity) {
  if (severity < 0) {
    out << "VERBOSE" << -int64_t{severity};
  } else {
    out << (std::cmp_less(severity, kSeverityNames.size()) ? kSeverityNames[severity] : "UNKNOWN");
  }
}

void WriteTimestamp(std::ostream& out) {
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  // The fill stays set, so the fields that callers pad come out with zeros as well.
  out << std::setfill('0');
  for (const WORD field : {now.wMonth, now.wDay}) out << std::setw(2) << field;
  out << '/';
  for (const WORD field : {now.wHour, now.wMinute, now.wSecond}) out << std::setw(2) << field;
}

}  // namespace

void LogChannel::BeginLine(internal::LogLine& line) const {
  std::ostream& out = line.stream;
  out << '[';
  if (shows_process_id) out << ::GetCurrentProcessId() << ':';
  if (shows_thread_id) out << ::GetCurrentThreadId() << ':';
  if (shows_timestamp) {
    WriteTimestamp(out);
    out << ':';
  }
  if (shows_tick_count) out << ::GetTickCount() << ':';
  WriteSeverity(out, line.severity);
  out << ':' << SourceFileName(line.file ? line.file : "") << '(' << line.line << ")] ";
  line.message_start = line.stream.view().size();
  // The message may be about to stream GetLastError().
  line.last_error.Restore();
}

void LogChannel::Write(logging::LogSeverity severity, const std::string& text) {
  const bool to_debugger = (destination & logging::kLogToDebugger) != 0;
  if (to_debugger) ::OutputDebugStringA(text.c_str());
  if (to_debugger || severity >= logging::LOG_ERROR) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
  }
  file.Get().InitLock(logging::kLockAcrossProcesses, nullptr);
  if (WritesToFile()) file.Get().Append(text);
}

bool LogChannel::WritesToFile() const { return (destination & logging::kLogToFile) != 0; }

}  // namespace qx::detail
