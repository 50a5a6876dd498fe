#pragma once

// Finding and ending the machine's processes. Any thread may call; no text pointer may be null.

#include <string>

#include "qxutil/base/export.h"

namespace fw::system_util {

/// The id that stands for no process.
inline constexpr unsigned long kNoProcess = 0x7FFFFFFF;

/// The first process whose executable is called `name` ("client.exe"), or with `partial` has `name`
/// in its file name; kNoProcess if there is none. The case of ASCII letters does not matter.
QX_API unsigned long GetProcessInID(const wchar_t* name, bool partial);

/// Sets `path` to the process's executable and returns 1. Returns 0, leaving `path` alone, if there
/// is no such process or we may not examine it.
QX_API int GetProcessFullPath(unsigned long process_id, std::wstring& path);

/// Ends, with exit code 0, every process whose executable has `text` in its "FileDescription" as
/// GetFileDescription() gives it, the caller's own included. Letter case matters. The empty text
/// matches nothing, and nothing matches a description that cannot be read.
///
/// If any process matched it then sleeps for 3 seconds, so that they can go. The result is that of
/// the last TerminateProcess(), or 0 if there was none.
QX_API int KillProcess(const wchar_t* text);

}  // namespace fw::system_util
