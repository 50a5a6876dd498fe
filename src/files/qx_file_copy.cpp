#include <optional>

#include "files/entries.h"
#include "files/path_text.h"
#include "files/tree_copy.h"
#include "qxutil/files/qx_file.h"
#include "qxutil/strings/code_pages.h"

namespace qx {
namespace {

[[noreturn]] void FailAt(const std::wstring& path, DWORD error = ::GetLastError()) {
  throw QXFileException("[QXFile::copyFile] error: " + SysWideToNativeMB(path),
                        static_cast<int>(error));
}

// The caller's name of the entry at fault.
[[noreturn]] void FailAt(const detail::CopyFault& fault, const std::wstring& from,
                         const std::wstring& to) {
  const std::wstring& top = fault.in_copy ? to : from;
  FailAt(fault.relative.empty() ? top : FilePath::Join(top, fault.relative), fault.error);
}

std::wstring SystemNameOf(const std::wstring& path) {
  std::wstring name = detail::SystemName(path);
  if (name.empty()) FailAt(path);
  return name;
}

}  // namespace

void QXFile::CopyFileW(const std::wstring& from, const std::wstring& to, bool remove_first) {
  const std::wstring source = SystemNameOf(from);
  const std::wstring copy = SystemNameOf(to);
  const detail::CopyRules rules = {.remove_first = remove_first, .leave_out_loops = true};
  if (!detail::IsFolder(source)) {
    // A name that ends in a separator names a folder.
    for (const std::wstring& path : {from, to}) {
      if (detail::EndsInSeparator(path)) FailAt(path, ERROR_INVALID_NAME);
    }
    const std::optional<detail::HeldFolder> folder =
        detail::OpenParentFolder(copy, /*with_parents=*/false);
    if (!folder) FailAt(to);
    const auto fault = detail::CopyNamedFile(source, *folder, detail::NamePart(copy), rules);
    if (fault) FailAt(*fault, from, to);
    return;
  }

  if (detail::IsSameOrInside(copy, source)) FailAt(to, ERROR_INVALID_PARAMETER);
  const std::optional<detail::HeldFolder> tree = detail::OpenNamedFolder(source);
  if (!tree) FailAt(from);
  // The names may not show it, where a drive leads into the source: the folders do.
  if (const auto objection = detail::ObjectionToCopying(*tree, copy, rules)) {
    FailAt(*objection, from, to);
  }
  const std::optional<detail::HeldFolder> top =
      detail::IsFolder(copy) ? detail::OpenNamedFolder(copy)
                             : detail::MakeNamedFolder(copy, /*with_parents=*/false);
  if (!top) FailAt(to);
  if (const auto fault = detail::CopyTree(*tree, *top, copy, rules)) FailAt(*fault, from, to);
  if (!detail::CopyFolderLook(*tree, *top)) FailAt(to);
}

void QXFile::CopyFileW(const std::string& from, const std::string& to, bool remove_first) {
  CopyFileW(SysNativeMBToWide(from), SysNativeMBToWide(to), remove_first);
}

}  // namespace qx
