#include "files/folder_identity.h"

#include <utility>

#include "files/entries.h"
#include "qxutil/base/scoped_resource.h"
#include "qxutil/files/file_path.h"

namespace qx::detail {

struct WalkPath::Step {
  std::optional<EntryIdentity> folder;
  std::shared_ptr<const Step> previous;
};

bool EntryIdentity::IsSameAs(const EntryIdentity& other) const {
  if (index != 0 && other.index != 0) {
    if (index != other.index) return false;
    return volume == other.volume ||
           (!final_path.empty() && FilePath::CompareEqualIgnoreCase(final_path, other.final_path));
  }
  return index == other.index && !final_path.empty() &&
         FilePath::CompareEqualIgnoreCase(final_path, other.final_path);
}

namespace {

// Wine does not always know the device name of a drive that was mapped a moment ago.
std::wstring FinalPathOf(const ScopedKernelHandle& entry) {
  std::wstring path = FinalNameOf(entry, VOLUME_NAME_DOS);
  return path.empty() ? FinalNameOf(entry, VOLUME_NAME_NT) : path;
}

}  // namespace

std::optional<EntryIdentity> IdentityOf(const std::wstring& path) {
  return IdentityOf(OpenToExamine(path));
}

std::optional<EntryIdentity> IdentityOf(const ScopedKernelHandle& entry) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!entry || !::GetFileInformationByHandle(entry.Get(), &info)) return std::nullopt;

  EntryIdentity identity{.volume = info.dwVolumeSerialNumber,
                         .index = uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow,
                         .final_path = {}};
  // The device's name, which does not hang on which drive letters lead there.
  identity.final_path = FinalNameOf(entry, VOLUME_NAME_NT);
  // Some network file systems give every entry the index 0, and then the path is all there is.
  if (identity.index == 0 && identity.final_path.empty()) return std::nullopt;
  return identity;
}

std::wstring FinalPath(const std::wstring& path) {
  const ScopedKernelHandle entry = OpenToExamine(path);
  return entry ? FinalPathOf(entry) : std::wstring();
}

std::optional<WalkPath> WalkPath::Enter(const std::wstring& folder) const {
  return Enter(OpenToExamine(folder));
}

std::optional<WalkPath> WalkPath::Enter(const ScopedKernelHandle& folder) const {
  return Enter(IdentityOf(folder));
}

std::optional<WalkPath> WalkPath::Enter(std::optional<EntryIdentity> identity) const {
  if (identity && Contains(*identity)) return std::nullopt;
  return WalkPath(std::make_shared<const Step>(Step{std::move(identity), last_}));
}

bool WalkPath::Contains(const EntryIdentity& identity) const {
  for (const Step* step = last_.get(); step; step = step->previous.get()) {
    if (step->folder && step->folder->IsSameAs(identity)) return true;
  }
  return false;
}

}  // namespace qx::detail
