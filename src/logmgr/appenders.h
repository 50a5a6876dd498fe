#pragma once

// The outputs of a log. Both write code page 936, in MultiProcessFileTTCCLayout.

#include <log4cplus/appender.h>

#include <string>

namespace qx::detail {

/// A rolling file that is flushed after every line.
log4cplus::SharedAppenderPtr MakeFileAppender(const std::wstring& name, const std::wstring& path,
                                              long max_file_size, int max_backup_index);

/// Standard output.
log4cplus::SharedAppenderPtr MakeConsoleAppender(const std::wstring& name);

}  // namespace qx::detail
