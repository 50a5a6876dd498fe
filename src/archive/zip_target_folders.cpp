#include "archive/zip_target_folders.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "base/ascii.h"
#include "files/entries.h"
#include "files/path_text.h"
#include "qxutil/files/file_path.h"

namespace qx::detail::zip {
namespace {

constexpr std::wstring_view kVerbatimPrefix = LR"(\\?\)";
constexpr std::wstring_view kServerPart = L"UNC\\";

// What a held folder needs in order to take the next folder or the file.
constexpr DWORD kAddAccess = FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY;

bool SameText(std::wstring_view a, std::wstring_view b) {
  return ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// The length of the root of a system name, "\\?\C:\" or "\\?\UNC\server\share"; 0 for a name on no
// drive or share.
size_t RootLength(std::wstring_view name) {
  if (!name.starts_with(kVerbatimPrefix)) return 0;
  const std::wstring_view rest = name.substr(kVerbatimPrefix.size());
  if (StartsWithDrive(rest)) {
    const bool is_root_or_below = rest.size() > kDriveLength && rest[kDriveLength] == L'\\';
    return is_root_or_below ? kVerbatimPrefix.size() + kDriveLength + 1 : 0;
  }
  if (rest.size() <= kServerPart.size() ||
      !EqualsIgnoringAsciiCase(rest.substr(0, kServerPart.size()), kServerPart)) {
    return 0;
  }
  const size_t server = kVerbatimPrefix.size() + kServerPart.size();
  const size_t share = name.find(L'\\', server);
  if (share == name.npos || share == server || share + 1 == name.size()) return 0;
  return std::min(name.find(L'\\', share + 1), name.size());
}

// True if `name` is `folder` or lies below it.
bool IsAtOrBelow(std::wstring_view name, std::wstring_view folder) {
  return name.size() >= folder.size() && SameText(name.substr(0, folder.size()), folder) &&
         (name.size() == folder.size() || folder.ends_with(L'\\') || name[folder.size()] == L'\\');
}

// Calls `visit(start, end)` for each component of `name` after its first `from` characters, which
// end at a component, until it returns false.
template <class Visit>
void ForEachComponentEnd(std::wstring_view name, size_t from, Visit visit) {
  for (size_t start = from; start < name.size();) {
    if (name[start] == L'\\') ++start;
    const size_t end = std::min(name.find(L'\\', start), name.size());
    if (end > start && !visit(start, end)) return;
    start = end;
  }
}

// The folder that holds `name`; a root for what lies in a root.
std::wstring_view ParentOf(std::wstring_view name) {
  const size_t root = RootLength(name);
  const size_t separator = name.rfind(L'\\');
  return name.substr(0, std::max(root, separator == name.npos ? 0 : separator));
}

std::wstring Joined(std::wstring_view folder, std::wstring_view relative) {
  std::wstring name(folder);
  if (!relative.empty() && !name.ends_with(L'\\')) name += L'\\';
  return name.append(relative);
}

std::wstring AnchorFor(const std::wstring& base, const std::wstring& target) {
  const size_t root = RootLength(target);
  if (root == 0) return {};
  if (IsAtOrBelow(target, base)) return base;
  if (RootLength(base) != root || !SameText(std::wstring_view(base).substr(0, root),
                                            std::wstring_view(target).substr(0, root))) {
    return target.substr(0, root);
  }
  size_t shared = root;
  ForEachComponentEnd(target, root, [&](size_t start, size_t end) {
    const std::wstring_view component = std::wstring_view(target).substr(start, end - start);
    if (!IsAtOrBelow(base, Joined(target.substr(0, shared), component))) return false;
    shared = end;
    return true;
  });
  return target.substr(0, shared);
}

}  // namespace

bool TargetFolders::MakeFolder(const std::wstring& base, const std::wstring& target) {
  const std::wstring anchor = AnchorFor(base, target);
  if (anchor.empty()) {
    ::SetLastError(ERROR_INVALID_NAME);
    return false;
  }
  bool reused = false;
  if (Reach(anchor, target, reused)) return true;
  if (!reused) return false;
  // A folder held since an earlier target may have gone meanwhile.
  Release();
  return Reach(anchor, target, reused);
}

ScopedKernelHandle TargetFolders::MakeFile(const std::wstring& base, const std::wstring& target,
                                           DWORD attributes) {
  const std::wstring folder(ParentOf(target));
  const std::wstring_view name = NamePart(target);
  const std::wstring anchor = AnchorFor(base, target);
  if (anchor.empty() || name.empty() || target.size() <= RootLength(target)) {
    ::SetLastError(ERROR_INVALID_NAME);
    return {};
  }
  const auto make = [&](bool& reused) {
    const HeldFolder* held = Reach(anchor, folder, reused);
    if (!held) return ScopedKernelHandle();
    if (!pin_) pin_.emplace(chain_.front().folder);
    // Unshared, as a file made by its name is, until it is written.
    return held->MakeFile(name, GENERIC_WRITE, /*replace=*/true, attributes, /*sharing=*/0, &*pin_);
  };
  bool reused = false;
  ScopedKernelHandle file = make(reused);
  if (file || !reused) return file;
  Release();
  return make(reused);
}

const HeldFolder* TargetFolders::Reach(const std::wstring& anchor, const std::wstring& folder,
                                       bool& reused) {
  while (!chain_.empty() && !IsAtOrBelow(folder, chain_.back().name)) chain_.pop_back();
  // What was reached from a folder above the anchor was judged from there.
  if (!chain_.empty() && !IsAtOrBelow(chain_.back().name, anchor)) chain_.clear();
  reused = !chain_.empty();
  if (!reused && !Start(anchor)) return nullptr;

  bool reached = true;
  ForEachComponentEnd(folder, chain_.back().name.size(), [&](size_t start, size_t end) {
    std::optional<HeldFolder> next =
        Step(chain_.back(), std::wstring_view(folder).substr(start, end - start));
    if (!next) return reached = false;
    chain_.push_back({folder.substr(0, end), std::move(*next), std::nullopt});
    return true;
  });
  return reached ? &chain_.back().folder : nullptr;
}

bool TargetFolders::Start(const std::wstring& anchor) {
  std::wstring top = anchor;
  while (IsMissing(top) && top.size() > RootLength(top)) top = std::wstring(ParentOf(top));
  const std::wstring resolved = FinalNameOf(OpenToExamine(top));
  if (resolved.empty()) return false;
  std::optional<HeldFolder> held = HeldFolder::Open(resolved, kAddAccess);
  // A folder above the target, such as a root, need not take anything but the way down.
  if (!held && ::GetLastError() == ERROR_ACCESS_DENIED) held = HeldFolder::Open(resolved);
  if (!held) return false;
  pin_.reset();
  chain_.push_back({std::move(top), std::move(*held), std::nullopt});
  return true;
}

std::optional<HeldFolder> TargetFolders::Step(Held& parent, std::wstring_view name) {
  if (!parent.entries) {
    parent.entries = parent.folder.List();
    if (!parent.entries) return std::nullopt;
  }
  const auto listed = std::ranges::find_if(*parent.entries, [&](const detail::ListedEntry& entry) {
    return SameText(entry.name, name) ||
           (!entry.short_name.empty() && SameText(entry.short_name, name));
  });
  if (listed == parent.entries->end()) {
    std::optional<HeldFolder> made = parent.folder.MakeFolder(name);
    BY_HANDLE_FILE_INFORMATION record;
    if (made && ::GetFileInformationByHandle(made->handle().Get(), &record)) {
      detail::ListedEntry& entry = parent.entries->emplace_back();
      entry.name = name;
      entry.attributes = record.dwFileAttributes;
      entry.id = uint64_t{record.nFileIndexHigh} << 32 | record.nFileIndexLow;
    }
    return made;
  }
  std::optional<HeldFolder> entered = parent.folder.Enter(*listed, kAddAccess);
  if (!entered && ::GetLastError() == ERROR_ACCESS_DENIED) entered = parent.folder.Enter(*listed);
  return entered;
}

}  // namespace qx::detail::zip
