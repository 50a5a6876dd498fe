#pragma once

// Whether what is written under a name below a folder lands in that folder's own tree.

#include <string>
#include <string_view>

namespace qx::detail {

/// True if no entry that already stands on the way from `folder` to `folder` + `relative`, the last
/// one included, is a link, a junction or a mount point, or is otherwise found elsewhere than its
/// name says: what is made or written there then stays in the folder's tree. `folder` itself may be
/// a link, and is the current folder if empty. `relative` is read as the system reads it, '\' and
/// '/' separating and ".." going up without looking at what it leaves, and a name that goes up out
/// of `folder` is not judged: true. False also if an entry on the way cannot be examined.
bool LeadsThroughNoLink(const std::wstring& folder, std::wstring_view relative);

}  // namespace qx::detail
