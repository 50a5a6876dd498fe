#pragma once

// The library's only call of the shell's file operation. It is silent, and its word is not taken
// for the outcome. It takes a system name (SystemName()), judges it and hands the shell its
// ShellName(), so it acts on what was judged: it names one entry, and a name that the shell would
// read otherwise is refused, as is a tree with a path of MAX_PATH characters or more, which the
// shell could end the process in.

#include <string>

namespace qx::detail {

/// Moves a file or a whole tree to the recycle bin, or deletes it where there is none, read-only
/// files included, but nothing behind a folder link: the links themselves are removed first, for
/// good. True if nothing is there afterwards. Unless it IsBelowRoot() it is refused.
bool RecycleWithShell(const std::wstring& path);

}  // namespace qx::detail
