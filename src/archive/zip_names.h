#pragma once

// Entry names. They are taken apart only as wide text, since in a double-byte code page the second
// byte of a character may look like '\' or a letter.

#include <cstddef>
#include <string>
#include <string_view>

namespace qx::detail::zip {

/// In characters when a name is written, and in bytes when it is read.
inline constexpr size_t kMaxNameLength = 259;

/// The bytes to store for a name, in the thread's ANSI code page, with '/' between components.
std::string EncodeName(std::wstring_view name);
std::wstring DecodeName(std::string_view stored);

/// True if the name's suffix promises data that deflating would not shrink.
bool NamesCompressedData(std::wstring_view name);

/// True if `name` starts with a separator or a drive.
bool IsRooted(std::wstring_view name);

bool EndsWithSeparator(std::wstring_view name);

/// What remains of `name` after any root and any ".." that a separator follows.
std::wstring_view CleanName(std::wstring_view name);

/// True if Windows, given a folder followed by `name`, can only mean an ordinary file or folder in
/// that folder's tree.
bool StaysInsideFolder(std::wstring_view name);

}  // namespace qx::detail::zip
