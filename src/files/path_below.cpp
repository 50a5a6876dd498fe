#include "files/path_below.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "files/folder_identity.h"
#include "files/path_text.h"
#include "qxutil/base/scoped_resource.h"
#include "qxutil/base/windows.h"
#include "qxutil/files/file_path.h"

namespace qx::detail {
namespace {

// The components that the system walks through, once ".." has taken back what it may; nothing if
// the name goes up out of the folder.
std::optional<std::vector<std::wstring_view>> Components(std::wstring_view relative) {
  std::vector<std::wstring_view> components;
  for (size_t start = 0; start <= relative.size();) {
    const size_t end = std::min(relative.find_first_of(kPathSeparators, start), relative.size());
    const std::wstring_view component = relative.substr(start, end - start);
    start = end + 1;
    if (component.empty() || component == L".") continue;
    if (component != L"..") {
      components.push_back(component);
    } else if (components.empty()) {
      return std::nullopt;
    } else {
      components.pop_back();
    }
  }
  return components;
}

bool IsMissingError(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

}  // namespace

bool LeadsThroughNoLink(const std::wstring& folder, std::wstring_view relative) {
  const auto components = Components(relative);
  if (!components) return true;

  std::wstring path = folder.empty() ? L"." : folder;
  std::wstring final_path = FinalPath(path);
  if (final_path.empty()) {
    return ::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES &&
           IsMissingError(::GetLastError());
  }
  for (const std::wstring_view component : *components) {
    if (kPathSeparators.find(path.back()) == path.npos) path += L'\\';
    path += component;

    // The entry itself, not what a link there leads to, with its own name as the system has it.
    WIN32_FIND_DATAW record;
    const ScopedFindHandle search(::FindFirstFileW(path.c_str(), &record));
    if (!search) return IsMissingError(::GetLastError());
    if (record.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return false;

    // A volume's root already ends in a separator.
    if (!final_path.ends_with(L'\\')) final_path += L'\\';
    // Some systems show a link to a file as a plain file, but open what it leads to.
    const std::wstring expected = final_path + record.cFileName;
    final_path = FinalPath(path);
    if (final_path.empty() || !FilePath::CompareEqualIgnoreCase(final_path, expected)) {
      return false;
    }
  }
  return true;
}

}  // namespace qx::detail
