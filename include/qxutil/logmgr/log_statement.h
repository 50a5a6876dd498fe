#pragma once

// The framework's log statements. Any thread may log, and no statement changes GetLastError().
// Nothing is written until a LogManager has given the logs their files.
//
//     FW_LOG(kWarning, "Mailbox::Sync") << "retry|" << count;       Mailbox::Sync|retry|3
//     FW_LOG_W(kError, L"Mailbox::Open") << wide_path;
//
// The arguments are always evaluated, even if the statement is below the log's level.

#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>

#include "qxutil/base/export.h"
#include "qxutil/base/scoped_last_error.h"

/// A statement that takes code page 936 text. `severity` is the bare name of a QxLogSeverity, and
/// `function` is the name that the line begins with.
#define FW_LOG(severity, function)                                                           \
  ::fw::log::QxLogMessageA(__FILE__, __LINE__, function, ::fw::log::QxLogSeverity::severity) \
      .stream()

/// The same for wide text.
#define FW_LOG_W(severity, function)                                                             \
  ::fw::log::QxLogMessageW(L"" __FILE__, __LINE__, function, ::fw::log::QxLogSeverity::severity) \
      .stream()

namespace fw::log {

/// Chooses the logs that a statement goes to. One with any other value is discarded.
enum class QxLogSeverity : int32_t {
  kDebug = 0,    ///< The client log.
  kInfo = 1,     ///< The client log.
  kWarning = 2,  ///< The client log and the upload log.
  kError = 3,    ///< The client log and the upload log.
  kFatal = 4,    ///< Both too; then the process ends at once, with exit code 3.
  kMirel = 5,    ///< Only the mirel log, where it shows as a warning.
};

/// One statement, which is logged as "function|message" when the object is destroyed. Its text is
/// in code page 936, whatever the system's is, and ends at its first NUL.
class QX_API QxLogMessageA {
 public:
  /// `function` is not copied and must not be null. No log shows `file` or `line`.
  QxLogMessageA(const char* file, int line, const char* function, QxLogSeverity severity);
  ~QxLogMessageA();

  std::ostream& stream() { return stream_; }

 private:
  // First, so that it is saved before, and restored after, everything else.
  qx::ScopedLastError last_error_;
  const QxLogSeverity severity_;
  std::ostringstream stream_;
  const char* const function_;
};

/// The same for wide text. The logs show '?' for a character that code page 936 lacks.
class QX_API QxLogMessageW {
 public:
  QxLogMessageW(const wchar_t* file, int line, const wchar_t* function, QxLogSeverity severity);
  ~QxLogMessageW();

  std::wostream& stream() { return stream_; }

 private:
  qx::ScopedLastError last_error_;
  const QxLogSeverity severity_;
  std::wostringstream stream_;
  const wchar_t* const function_;
};

}  // namespace fw::log

/// Write code page 936 text, up to its first NUL, to any wide stream. Null counts as empty.
///
/// A namespace that has an operator<< of its own, as `qx` has, hides these: there, write
/// `using ::operator<<;` in the function.
QX_API std::wostream& operator<<(std::wostream& stream, const std::string& gbk);
QX_API std::wostream& operator<<(std::wostream& stream, const char* gbk);
