#pragma once

// Roots of our own, for trying what a removal does at a root with no real root at risk: Wine's
// drive Z: is the host's root, and the tests run as root.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/folder_fixture.h"

namespace qxtest {

/// A free drive letter of this test's own Wine prefix that leads to `folder`, which must exist,
/// while this lives. Throws if no letter is free.
class MappedDrive {
 public:
  explicit MappedDrive(const std::filesystem::path& folder);
  ~MappedDrive();
  MappedDrive(const MappedDrive&) = delete;
  MappedDrive& operator=(const MappedDrive&) = delete;

  /// "Q:" or another letter.
  const std::wstring& drive() const { return drive_; }

  /// Waits until the system names what lies there by this drive, as Wine does once it reads its
  /// drives again, at most a second after one is mapped. False if that never comes.
  bool AwaitNamesByIt() const;

 private:
  std::string link_;  // The host's name of the link that maps it.
  std::wstring drive_;
};

/// A free drive letter and a new server name of this test's own Wine prefix, which lead to the two
/// given folders. The drive's folder holds "sub", the current folder while this lives, so that "\"
/// and ".." name the drive's root too, and "l", with a folder link "l\root" to the drive's root and
/// one "l\out" to the folder "outside" beside the share; the server's folder holds the share
/// "share". Throws if it cannot arrange all of that.
class MappedRoots {
 public:
  MappedRoots(const std::filesystem::path& drive_folder,
              const std::filesystem::path& server_folder);
  ~MappedRoots();
  MappedRoots(const MappedRoots&) = delete;
  MappedRoots& operator=(const MappedRoots&) = delete;

  /// "Q:" or another letter.
  const std::wstring& drive() const { return drive_; }
  /// The share's root, "\\server\share".
  const std::wstring& share() const { return share_; }

  /// Every way in which a caller may name one of the two roots or the server, one a row.
  std::vector<std::wstring> RootNames() const;

  /// Every way in which a caller may name one of the two links, one a row.
  std::vector<std::wstring> LinkNames() const;

  /// The folder that "l\out" leads to.
  const std::filesystem::path& outside() const { return outside_folder_; }

  /// Gives both roots and the folder outside again the contents that Untouched() expects, and
  /// makes the links again where they are gone.
  void Fill() const;

  /// True if the drive, the current drive and the share each still lead to this test's folders, as
  /// a text written there is read back through each of those names. Check it before every removal.
  bool InPlace() const;

  /// True if both roots and the folder outside hold exactly what Fill() gave them; the links
  /// themselves may be gone.
  bool Untouched() const;

  /// Fill(), then `act` only if the mapping holds (InPlace()), then Untouched(). False, with `act`
  /// never run, where the mapping does not hold, so that nothing real is ever at stake.
  bool UntouchedBy(const std::function<void()>& act) const;

 private:
  void Release();

  std::filesystem::path drive_folder_, share_folder_, outside_folder_;
  std::string drive_link_, server_link_;  // The host's names of the two links that map them.
  std::wstring drive_, server_, share_;
  std::filesystem::path original_folder_;
};

}  // namespace qxtest
