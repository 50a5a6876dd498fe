#include <utility>

#include "files/entries.h"
#include "files/folder_identity.h"
#include "files/folder_walk.h"
#include "files/path_text.h"
#include "files/whole_file.h"
#include "qxutil/files/qx_file.h"
#include "qxutil/strings/code_pages.h"

namespace qx {
namespace {

// What is copied: the system's name for it, and the caller's, which a failure names.
struct Place {
  std::wstring name;
  std::wstring shown;

  Place Child(const std::wstring& entry) const {
    return {detail::ChildName(name, entry), FilePath::Join(shown, entry)};
  }
};

[[noreturn]] void FailAt(const std::wstring& path, DWORD error = ::GetLastError()) {
  throw QXFileException("[QXFile::copyFile] error: " + SysWideToNativeMB(path),
                        static_cast<int>(error));
}

Place PlaceOf(const std::wstring& path) {
  Place place = {detail::SystemName(path), path};
  if (place.name.empty()) FailAt(path);
  return place;
}

void CopyReadOnlyMark(const Place& from, const Place& to) {
  const DWORD attributes = ::GetFileAttributesW(from.name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) FailAt(from.shown);
  if (attributes & FILE_ATTRIBUTE_READONLY) {
    ::SetFileAttributesW(to.name.c_str(), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY);
  }
}

void CopyOneFile(const Place& from, const Place& to, bool remove_first) {
  const ScopedKernelHandle source = detail::OpenForReading(from.name);
  if (!source) FailAt(from.shown);
  if (detail::IsSameEntry(from.name, to.name)) FailAt(to.shown, ERROR_SHARING_VIOLATION);

  if (remove_first) ::DeleteFileW(to.name.c_str());
  ScopedKernelHandle copy =
      detail::OpenEntry(to.name, GENERIC_WRITE, detail::kShareReadWrite, CREATE_ALWAYS);
  if (!copy) FailAt(to.shown);

  std::string block(detail::kFileBlockSize, '\0');
  for (bool more = true; more;) {
    const std::optional<size_t> count = detail::ReadUpTo(source.Get(), block);
    if (!count) FailAt(from.shown);
    if (!detail::WriteAll(copy.Get(), std::string_view(block.data(), *count))) FailAt(to.shown);
    more = *count == block.size();
  }
  if (!detail::CloseWritten(std::move(copy))) FailAt(to.shown);
  CopyReadOnlyMark(from, to);
}

// Unlike WalkFolder() this enters links, or the copy would lack what they hold. Hence the check at
// every level: a link may lead to the destination. `top` is the whole copy's source, which a
// subfolder must not land on, as p\n\n would in a copy of p\n to p. A link to a folder that the
// walk is already inside is left out, since its copy would never end.
void CopyFolder(const Place& from, const Place& to, const std::wstring& top,
                const detail::WalkPath& walked, bool remove_first) {
  const std::optional<detail::WalkPath> inside = walked.Enter(from.name);
  if (!inside) return;
  if (detail::IsSameOrInside(to.name, from.name) || detail::IsSameEntry(to.name, top)) {
    FailAt(to.shown, ERROR_INVALID_PARAMETER);
  }
  const auto entries = detail::ListFolder(from.name);
  if (!entries) FailAt(from.shown);
  if (!detail::MakeFolder(to.name)) FailAt(to.shown);
  for (const detail::FolderEntry& entry : *entries) {
    if (entry.is_folder) {
      CopyFolder(from.Child(entry.name), to.Child(entry.name), top, *inside, remove_first);
    } else {
      CopyOneFile(from.Child(entry.name), to.Child(entry.name), remove_first);
    }
  }
}

}  // namespace

void QXFile::CopyFileW(const std::wstring& from, const std::wstring& to, bool remove_first) {
  const Place source = PlaceOf(from);
  const Place copy = PlaceOf(to);
  // A name that ends in a separator names a folder.
  for (const std::wstring& path : {from, to}) {
    if (!detail::IsFolder(source.name) && detail::EndsInSeparator(path)) {
      FailAt(path, ERROR_INVALID_NAME);
    }
  }
  if (detail::IsFolder(source.name)) {
    CopyFolder(source, copy, /*top=*/source.name, detail::WalkPath(), remove_first);
  } else {
    CopyOneFile(source, copy, remove_first);
  }
}

void QXFile::CopyFileW(const std::string& from, const std::string& to, bool remove_first) {
  CopyFileW(SysNativeMBToWide(from), SysNativeMBToWide(to), remove_first);
}

}  // namespace qx
