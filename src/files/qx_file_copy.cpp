#include <utility>

#include "files/entries.h"
#include "files/folder_walk.h"
#include "files/whole_file.h"
#include "qxutil/files/qx_file.h"
#include "qxutil/strings/code_pages.h"

namespace qx {
namespace {

[[noreturn]] void FailAt(const std::wstring& path, DWORD error = ::GetLastError()) {
  throw QXFileException("[QXFile::copyFile] error: " + SysWideToNativeMB(path),
                        static_cast<int>(error));
}

void CopyReadOnlyMark(const std::wstring& from, const std::wstring& to) {
  const DWORD attributes = ::GetFileAttributesW(from.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) FailAt(from);
  if (attributes & FILE_ATTRIBUTE_READONLY) {
    ::SetFileAttributesW(to.c_str(), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY);
  }
}

void CopyOneFile(const std::wstring& from, const std::wstring& to, bool remove_first) {
  const ScopedKernelHandle source = detail::OpenForReading(from);
  if (!source) FailAt(from);
  if (detail::IsSameEntry(from, to)) FailAt(to, ERROR_SHARING_VIOLATION);

  if (remove_first) ::DeleteFileW(to.c_str());
  ScopedKernelHandle copy =
      detail::OpenEntry(to, GENERIC_WRITE, detail::kShareReadWrite, CREATE_ALWAYS);
  if (!copy) FailAt(to);

  std::string block(detail::kFileBlockSize, '\0');
  for (bool more = true; more;) {
    const std::optional<size_t> count = detail::ReadUpTo(source.Get(), block);
    if (!count) FailAt(from);
    if (!detail::WriteAll(copy.Get(), std::string_view(block.data(), *count))) FailAt(to);
    more = *count == block.size();
  }
  if (!detail::CloseWritten(std::move(copy))) FailAt(to);
  CopyReadOnlyMark(from, to);
}

// Unlike WalkFolder() this enters links, or the copy would lack what they hold. Hence the check at
// every level: a link may lead to the destination. `top` is the whole copy's source, which a
// subfolder must not land on, as p\n\n would in a copy of p\n to p.
void CopyFolder(const std::wstring& from, const std::wstring& to, const std::wstring& top,
                bool remove_first) {
  if (detail::IsSameOrInside(to, from) || detail::IsSameEntry(to, top)) {
    FailAt(to, ERROR_INVALID_PARAMETER);
  }
  const auto entries = detail::ListFolder(from);
  if (!entries) FailAt(from);
  if (!detail::MakeFolder(to)) FailAt(to);
  for (const detail::FolderEntry& entry : *entries) {
    const std::wstring copy = FilePath::Join(to, entry.name);
    if (entry.is_folder) {
      CopyFolder(entry.path, copy, top, remove_first);
    } else {
      CopyOneFile(entry.path, copy, remove_first);
    }
  }
}

}  // namespace

void QXFile::CopyFileW(const std::wstring& from, const std::wstring& to, bool remove_first) {
  if (detail::IsFolder(from)) {
    CopyFolder(from, to, /*top=*/from, remove_first);
  } else {
    CopyOneFile(from, to, remove_first);
  }
}

void QXFile::CopyFileW(const std::string& from, const std::string& to, bool remove_first) {
  CopyFileW(SysNativeMBToWide(from), SysNativeMBToWide(to), remove_first);
}

}  // namespace qx
