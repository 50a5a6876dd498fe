#include "app/dialog_texts.h"

#include "strings/view.h"

namespace qx::detail {

std::wstring FilterText(const std::vector<fw::Dlg_utils::FilterInfo>& filters) {
  std::wstring text;
  for (const auto& [description, patterns] : filters) {
    text += description + L'\0';
    for (const std::wstring& pattern : patterns) text += pattern + L';';
    text += L'\0';
  }
  return text + L'\0';
}

FileSelection ParseSelection(std::wstring_view buffer, size_t name_offset) {
  FileSelection selection;
  if (name_offset > 0) {
    // Before the first name stands a backslash in the one form, and a NUL in the other.
    selection.folder = buffer.substr(0, name_offset - 1);
    if (!selection.folder.ends_with(L'\\')) selection.folder += L'\\';
  }
  for (size_t start = name_offset; start < buffer.size() && buffer[start] != L'\0';) {
    start += selection.names.emplace_back(UntilNul(buffer.substr(start))).size() + 1;
  }
  return selection;
}

}  // namespace qx::detail
