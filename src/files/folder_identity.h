#pragma once

// Knowing a folder by what the system says it is, whatever name or link led to it, so that a walk
// that follows links never goes round in a circle.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "qxutil/base/scoped_resource.h"
#include "qxutil/base/windows.h"

namespace qx::detail {

/// Which file or folder the system means by a name, links followed: its volume's serial number and
/// its index there, or, on a file system that numbers nothing, its final path.
struct EntryIdentity {
  DWORD volume = 0;
  uint64_t index = 0;
  /// Where the system says it is, if it was asked: one index under two serial numbers is the same
  /// entry where this is the same, since Wine may give one volume a serial for each drive letter
  /// that leads to it, and change it while drives are mapped.
  std::wstring final_path;

  bool IsSameAs(const EntryIdentity& other) const;
};

/// Nothing if the entry cannot be opened or the system cannot say.
std::optional<EntryIdentity> IdentityOf(const std::wstring& path);
std::optional<EntryIdentity> IdentityOf(const ScopedKernelHandle& entry);

/// The system's own name for the entry, links followed, such as "\\?\C:\Users", or with the
/// device's name where the volume has no drive letter. Empty if it cannot be opened or named;
/// GetLastError() then says why.
std::wstring FinalPath(const std::wstring& path);

/// The folders that a walk went through to reach the one that it is in. A walk that enters folder
/// links, as it should, asks this before it enters a folder, and so never enters one that it is
/// already inside: a link to an ancestor would lead it round until names grow too long. Links to
/// anywhere else are entered, and what they lead to is walked again.
///
///     void Walk(const std::wstring& folder, const WalkPath& path) {
///       const std::optional<WalkPath> inside = path.Enter(folder);
///       if (!inside) return;
///       for (...each subfolder...) Walk(subfolder, *inside);
///     }
///
/// Copies are cheap and share the steps they have in common, so a walk that keeps many folders
/// pending can keep a path with each.
class WalkPath {
 public:
  /// The path of a walk that has entered nothing yet.
  WalkPath() = default;

  /// This path followed by `folder`, or nothing if `folder` is already on it. A folder that the
  /// system cannot identify is entered but never found on the path; it can seldom be listed either.
  std::optional<WalkPath> Enter(const std::wstring& folder) const;
  /// The same for a folder held open, which is judged as it is, whatever names lead to it now.
  std::optional<WalkPath> Enter(const ScopedKernelHandle& folder) const;
  /// The same for a folder already known, such as a plain subfolder of one on the path, which lies
  /// on its volume under the number that its listing gives.
  std::optional<WalkPath> Enter(std::optional<EntryIdentity> folder) const;

  /// True if the entry is one of the folders on the path.
  bool Contains(const EntryIdentity& identity) const;

 private:
  struct Step;
  explicit WalkPath(std::shared_ptr<const Step> last) : last_(std::move(last)) {}

  std::shared_ptr<const Step> last_;
};

}  // namespace qx::detail
