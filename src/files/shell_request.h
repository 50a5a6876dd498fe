#pragma once

// The library's only calls of the shell's file operation. It is silent, and its word is not taken
// for the outcome. Each path names one entry: wildcards are refused, and so are the empty path, an
// embedded NUL and a full form of MAX_PATH characters or more.

#include <string>

namespace qx::detail {

enum class Disposal {
  kPermanent,
  kRecycle,  ///< To the recycle bin, where there is one.
};

/// Deletes a file or a whole tree, read-only files included, but nothing behind a folder link: the
/// links themselves are removed first, for good. True if nothing is there afterwards. A root and a
/// bare drive are refused (IsBelowRoot()).
bool DeleteWithShell(const std::wstring& path, Disposal disposal);

/// Copies a file or a whole tree into `to` if that is a folder, and otherwise under the name `to`.
/// True if the copy then has the source's bytes. A copy that would overlap its source is refused.
bool CopyWithShell(const std::wstring& from, const std::wstring& to);

}  // namespace qx::detail
