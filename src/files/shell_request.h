#pragma once

// The library's only calls of the shell's file operation. It is silent, and its word is not taken
// for the outcome. Each takes system names (SystemName()), judges them and hands the shell their
// ShellName(), so it acts on what was judged: each names one entry, and names that the shell would
// read otherwise are refused, as is a tree with a path of MAX_PATH characters or more, which the
// shell could end the process in.

#include <string>

namespace qx::detail {

/// Moves a file or a whole tree to the recycle bin, or deletes it where there is none, read-only
/// files included, but nothing behind a folder link: the links themselves are removed first, for
/// good. True if nothing is there afterwards. Unless it IsBelowRoot() it is refused.
bool RecycleWithShell(const std::wstring& path);

/// Copies a file or a whole tree into `to` if that is a folder, and otherwise under the name `to`.
/// True if the copy then has the source's bytes. A copy that would overlap its source is refused.
bool CopyWithShell(const std::wstring& from, const std::wstring& to);

}  // namespace qx::detail
