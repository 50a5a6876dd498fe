#pragma once

// Reading and writing files of any size. After a failure GetLastError() says why.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "qxutil/base/scoped_resource.h"
#include "qxutil/base/windows.h"

namespace qx::detail {

/// A good size for a buffer that a file passes through.
inline constexpr size_t kFileBlockSize = 64 * 1024;

/// Opens a file to be read from start to end, while others may go on reading and writing it.
ScopedKernelHandle OpenForReading(const std::wstring& path);

/// Reads from the file's position until `buffer` is full or the file ends, and returns how many
/// bytes that was. Nothing if a read fails.
std::optional<size_t> ReadUpTo(HANDLE file, std::span<char> buffer);

/// Writes at the file's position. False unless all of `bytes` was written.
bool WriteAll(HANDLE file, std::string_view bytes);

/// Closes a file that was written to. False if the system only now reports that it could not be.
bool CloseWritten(ScopedKernelHandle file);

/// Appends the file's bytes to `contents`, which a failure leaves as it was.
bool ReadWholeFile(const std::wstring& path, std::string& contents);

/// Creates or replaces the file, which nobody else can open meanwhile.
bool WriteWholeFile(const std::wstring& path, std::string_view bytes);

/// True if both files can be read to their ends and have the same bytes.
bool HaveSameBytes(const std::wstring& a, const std::wstring& b);

}  // namespace qx::detail
