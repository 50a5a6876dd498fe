#include "qxutil/archive/zip_folders.h"

#include <optional>

#include "archive/zip_names.h"
#include "files/entries.h"
#include "files/folder_identity.h"
#include "files/folder_walk.h"
#include "qxutil/archive/zip_reading.h"
#include "qxutil/archive/zip_writing.h"
#include "qxutil/base/scoped_resource.h"

namespace fw {
namespace {

using qx::ZipResult;

// The folder's full path with a trailing backslash. Nothing if it is missing and cannot be made.
std::optional<std::wstring> PrepareTarget(const std::wstring& folder) {
  const std::wstring path = qx::detail::FullPath(folder.empty() ? L"." : folder);
  if (!qx::detail::MakeFolderChain(path)) return std::nullopt;
  return path.ends_with(L'\\') ? path : path + L'\\';
}

// Not WalkFolder(), which neither follows links nor stops at a folder that it cannot list. A link
// to a folder that the walk is inside is stored as an empty folder, or there would be no end.
ZipResult AddContents(HZIP zip, const std::wstring& folder, const std::wstring& prefix,
                      const qx::detail::WalkPath& inside) {
  const auto entries = qx::detail::ListFolder(folder);
  if (!entries) return qx::kZipCannotOpen;
  for (const qx::detail::FolderEntry& entry : *entries) {
    const std::wstring name = prefix + entry.name;
    if (entry.is_folder) {
      if (const ZipResult failure = ::ZipAddFolder(zip, name.c_str())) return failure;
      const std::optional<qx::detail::WalkPath> further = inside.Enter(entry.path);
      if (!further) continue;
      if (const ZipResult failure = AddContents(zip, entry.path, name + L'/', *further)) {
        return failure;
      }
    } else if (const ZipResult failure = ::ZipAdd(zip, name.c_str(), entry.path.c_str())) {
      return failure;
    }
  }
  return qx::kZipOk;
}

// Below the base folder, which ExtractZipToDir() sets to the target, so that each entry is made
// from there.
ZipResult ExtractInto(HZIP zip, int index) {
  ZIPENTRY entry;
  if (const ZipResult failure = ::GetZipItem(zip, index, &entry)) return failure;
  if (!qx::detail::zip::StaysInsideFolder(entry.name)) return qx::kZipCannotOpen;
  return ::UnzipItem(zip, index, entry.name);
}

}  // namespace

ZipResult CompressDirToZip(const std::wstring& folder, const std::wstring& archive_name,
                           const std::wstring& target_folder, const char* password) {
  const std::optional<std::wstring> target = PrepareTarget(target_folder);
  if (!target) return qx::kZipCannotOpen;
  qx::ScopedResource<HZIP, ::CloseZipZ> zip(
      ::CreateZip((*target + archive_name).c_str(), password));
  if (!zip) return qx::kZipCannotOpen;
  // A walk that has entered nothing enters any folder.
  const qx::detail::WalkPath inside = *qx::detail::WalkPath().Enter(folder);
  if (const ZipResult failure = AddContents(zip.Get(), folder, L"", inside)) return failure;
  return ::CloseZipZ(zip.Detach());
}

ZipResult ExtractZipToDir(const std::wstring& archive, const std::wstring& target_folder,
                          const char* password) {
  const std::optional<std::wstring> target = PrepareTarget(target_folder);
  if (!target) return qx::kZipCannotOpen;
  const qx::ScopedResource<HZIP, ::CloseZipU> zip(::OpenZip(archive.c_str(), password));
  if (!zip) return qx::kZipCannotOpen;

  // It takes any folder for an open reading handle.
  ::SetUnzipBaseDir(zip.Get(), target->c_str());
  ZIPENTRY whole;
  ZipResult first_failure = ::GetZipItem(zip.Get(), -1, &whole);
  for (int index = 0; index < whole.index; ++index) {
    const ZipResult result = ExtractInto(zip.Get(), index);
    if (first_failure == qx::kZipOk) first_failure = result;
  }
  return first_failure;
}

}  // namespace fw
