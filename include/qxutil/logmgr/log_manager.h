#pragma once

#include <string>

#include "qxutil/base/export.h"
#include "qxutil/logmgr/log_statement.h"

namespace fw::log {

/// Gives the framework's three logs their files and levels. The logs belong to the process, so keep
/// one manager at a time, and call it from one thread; other threads may log meanwhile.
///
/// Lines are in code page 936 and local time, with the process and thread ids in brackets:
///
///     03-13-24 09:05:07,042 [4242.5120] WARN client Mailbox::Sync|retry|3
///
/// A file is appended to and flushed after every line. Once it exceeds `maxFileSize` bytes (at
/// least 200 KiB) it becomes `path`.1, and so on up to `maxBackupIndex` (at least 1). Its folder
/// must exist; if it cannot be written, the lines are lost in silence. Give each process files of
/// its own: one that another process holds open cannot be renamed, and is emptied instead.
///
/// Each Init call adds an output to its log, so a second call doubles the lines.
class QX_API LogManager {
 public:
  /// A new manager, for the caller to Delete(). The client log's level starts at kInfo, or at
  /// kDebug if one of the process's arguments contains "dbgfll", in lower case.
  static LogManager* Create();

  /// Closes every log; later statements write nothing. Null is ignored.
  static void Delete(LogManager* manager);

  virtual ~LogManager() = default;

  /// The log "client": statements from the chosen level up.
  virtual void InitClientLog(const std::wstring& path, long maxFileSize, int maxBackupIndex) = 0;

  /// The log "qxclient": warnings and worse.
  virtual void InitUploadLog(const std::wstring& path, long maxFileSize, int maxBackupIndex) = 0;

  /// The log "mirelclient": statements of severity kMirel.
  virtual void InitMirelLog(const std::wstring& path, long maxFileSize, int maxBackupIndex) = 0;

  /// Sets the client log's level. Values other than kDebug to kFatal are ignored.
  virtual void SetLogLevel(QxLogSeverity /*severity*/) {}

  /// Also writes the client log to standard output, buffered. `name` labels that output and
  /// appears in no line.
  virtual void InitForConsole(const std::wstring& /*name*/) {}
};

}  // namespace fw::log
