/*
 * Turns a log statement into lines in the logs. The message object gathers the text in its stream,
 * and its destructor does the rest: it picks the logs by severity, joins function and message as
 * "function|message" and writes the line. A kFatal statement then ends the process, even if no log
 * exists.
 */
#include "qxutil/logmgr/log_statement.h"

#include <string_view>

#include "logmgr/loggers.h"
#include "qxutil/strings/code_pages.h"
#include "strings/code_page.h"

namespace fw::log {
namespace {

constexpr UINT kFatalExitCode = 3;  // What abort() gives.

// `make_text` is called at most once, and only if a log takes the line.
template <class MakeText>
void Route(const qx::detail::Loggers& loggers, QxLogSeverity severity, MakeText make_text) {
  std::wstring text;
  const auto write = [&](const log4cplus::Logger& logger, log4cplus::LogLevel level) {
    if (!logger.isEnabledFor(level)) return;
    if (text.empty()) text = make_text();
    // The level was checked above, and forcedLog does not check it again.
    logger.forcedLog(level, text, /*file=*/nullptr, /*line=*/0, /*function=*/"");
  };

  if (severity == QxLogSeverity::kMirel) {
    write(loggers.mirel, log4cplus::WARN_LOG_LEVEL);
  } else if (const auto level = qx::detail::ClientLevelOf(severity)) {
    write(loggers.client, *level);
    // Relies on the order of the severities: kError goes to both logs, kInfo to the client log
    // alone.
    if (severity >= QxLogSeverity::kWarning) write(loggers.upload, *level);
  }
}

template <class MakeText>
void Emit(QxLogSeverity severity, MakeText make_text) {
  if (const auto* loggers = qx::detail::FindLoggers()) Route(*loggers, severity, make_text);
  // Comes after the writing, since TerminateProcess ends the process without running destructors.
  if (severity == QxLogSeverity::kFatal) ::TerminateProcess(::GetCurrentProcess(), kFatalExitCode);
}

template <class Char>
std::basic_string<Char> JoinText(const Char* function, std::basic_string_view<Char> message) {
  std::basic_string<Char> text = function;
  text += Char{'|'};
  text += message;
  return text;
}

}  // namespace

QxLogMessageA::QxLogMessageA(const char* /*file*/, int /*line*/, const char* function,
                             QxLogSeverity severity)
    : severity_(severity), function_(function) {
  last_error_.Restore();
}

QxLogMessageA::~QxLogMessageA() {
  // The stream holds GBK bytes. The conversion stops at the first NUL, so a NUL in the message
  // cuts the line there.
  Emit(severity_,
       [this] { return convert_util::ANSI2Unicode(JoinText(function_, stream_.view())); });
}

QxLogMessageW::QxLogMessageW(const wchar_t* /*file*/, int /*line*/, const wchar_t* function,
                             QxLogSeverity severity)
    : severity_(severity), function_(function) {
  last_error_.Restore();
}

QxLogMessageW::~QxLogMessageW() {
  Emit(severity_, [this] { return JoinText(function_, stream_.view()); });
}

}  // namespace fw::log

std::wostream& operator<<(std::wostream& stream, const std::string& gbk) {
  return stream << gbk.c_str();
}

// Decodes the text as a whole. The standard overload widens byte by byte, which would tear a
// two-byte GBK character apart.
std::wostream& operator<<(std::wostream& stream, const char* gbk) {
  return stream << fw::convert_util::ANSICStr2Unicode(gbk);
}
