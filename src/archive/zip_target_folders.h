#pragma once

// Where an extraction lands. The caller's base folder is taken as its name leads; from where the
// target parts from it, each folder is made or entered relative to the one above it and never
// through a link. The folders of the last target stay held, so that the next entry of the same
// folder costs no open.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/held_folder.h"
#include "qxutil/base/scoped_resource.h"
#include "qxutil/base/windows.h"

namespace qx::detail::zip {

/// The folders on the way to the last target, held open. Names are system names, as SystemName()
/// gives them.
///
/// A target is made from its anchor: the base folder where the target is the base or lies below
/// it, however its name went there ("..\base\x", or a drive's current folder); else the deepest
/// folder that the two share, where the name parts from the base; else the root of the target's
/// drive or share. The anchor is taken as its name leads, links and all, since the caller chose
/// it, or the deepest folder above it that stands where it is missing. Below it each folder that
/// stands is entered only if its folder lists it as a folder and no link and it is still that
/// folder when opened, and each missing one is made in the folder above it.
class TargetFolders {
 public:
  /// Makes the folder `target` where it is missing. False if a link, a file or nothing stands
  /// where a folder should be; GetLastError() then says why.
  bool MakeFolder(const std::wstring& base, const std::wstring& target);

  /// Creates the file `target`, or empties a plain file there, with `attributes`, open for writing;
  /// its missing folders are made first. Invalid where MakeFolder() would fail, or where `target`
  /// is a folder or a link.
  ScopedKernelHandle MakeFile(const std::wstring& base, const std::wstring& target,
                              DWORD attributes);

  /// Lets go of every folder held.
  void Release() {
    pin_.reset();
    chain_.clear();
  }

 private:
  struct Held {
    std::wstring name;  // The system name that it was reached for.
    HeldFolder folder;
    // Its entries as listed, with those made since; listed when first needed. Not the entries of
    // an archive's directory, which share the name here.
    std::optional<std::vector<detail::ListedEntry>> entries;
  };

  // The folder `folder`, below or at `anchor`, from the folders held where they lead there, and
  // from the anchor otherwise. `reused` says which.
  const HeldFolder* Reach(const std::wstring& anchor, const std::wstring& folder, bool& reused);
  // Holds the anchor, or the deepest folder above it that stands.
  bool Start(const std::wstring& anchor);
  // The subfolder `name` of `parent`, entered or made.
  static std::optional<HeldFolder> Step(Held& parent, std::wstring_view name);

  std::vector<Held> chain_;  // Each one a folder of the one before.
  // What a file that is emptied is, judged in the first folder of the chain.
  std::optional<FilePin> pin_;
};

}  // namespace qx::detail::zip
