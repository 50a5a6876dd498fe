#include "qxutil/files/file_path.h"

#include <algorithm>
#include <compare>
#include <initializer_list>
#include <string_view>

#include "base/ascii.h"
#include "files/path_text.h"
#include "qxutil/base/windows.h"
#include "qxutil/strings/character_set.h"
#include "qxutil/strings/utf_conversions.h"

namespace qx {
namespace {

using Text = std::wstring_view;

constexpr size_t kMaxInnerExtensionLength = 4;

size_t DriveLength(Text path) { return detail::StartsWithDrive(path) ? detail::kDriveLength : 0; }

// The length of the text up to and including its last separator. Faster than find_last_of().
size_t FolderLength(Text path) {
  return path.rend() - std::find_if(path.rbegin(), path.rend(), FilePath::IsSeparator);
}

bool EndsInSeparator(Text path) { return !path.empty() && FilePath::IsSeparator(path.back()); }

bool IsAllSeparators(Text text) { return std::ranges::all_of(text, FilePath::IsSeparator); }

Text Stripped(Text path) {
  const size_t drive = DriveLength(path);
  const bool is_double_root = path.size() == drive + 2 && IsAllSeparators(path.substr(drive));
  if (is_double_root) return path;
  while (path.size() > drive + 1 && EndsInSeparator(path)) path.remove_suffix(1);
  return path;
}

Text DirNameOf(Text path) {
  path = Stripped(path);
  const size_t drive = DriveLength(path);
  size_t length = std::max(drive, FolderLength(path));
  const bool is_root = length <= drive + 2 && IsAllSeparators(path.substr(drive, length - drive));
  if (!is_root) --length;
  return length == 0 ? FilePath::kCurrentDirectory : Stripped(path.substr(0, length));
}

Text BaseNameOf(Text path) {
  path = Stripped(path);
  path.remove_prefix(DriveLength(path));
  return EndsInSeparator(path) ? path : path.substr(FolderLength(path));
}

// Whether ".<inner>.<outer>" counts as one extension.
bool IsDoubleExtension(Text inner, Text outer) {
  const auto outer_is = [outer](Text text) { return detail::EqualsIgnoringAsciiCase(outer, text); };
  if (outer_is(L"js")) return detail::EqualsIgnoringAsciiCase(inner, L"user");
  return !inner.empty() && inner.size() <= kMaxInnerExtensionLength &&
         (outer_is(L"gz") || outer_is(L"z") || outer_is(L"bz2"));
}

Text ExtensionOf(Text path) {
  const Text name = BaseNameOf(path);
  const size_t last = name.rfind(FilePath::kExtensionSeparator);
  if (last == name.npos || detail::IsDotName(name)) return {};

  const Text stem = name.substr(0, last);
  const size_t previous = stem.rfind(FilePath::kExtensionSeparator);
  const bool is_double =
      previous != stem.npos && IsDoubleExtension(stem.substr(previous + 1), name.substr(last + 1));
  return name.substr(is_double ? previous : last);
}

Text WithoutExtension(Text path) {
  const Text extension = ExtensionOf(path);
  return extension.empty() ? path : Text(path.data(), extension.data());
}

bool CanHaveExtension(Text path) {
  const Text name = BaseNameOf(path);
  return !name.empty() && !detail::IsDotName(name);
}

bool MeansNoExtension(Text extension) { return extension.empty() || extension == L"."; }

FilePath Concatenated(std::initializer_list<Text> pieces) {
  size_t length = 0;
  for (const Text piece : pieces) length += piece.size();
  std::wstring text;
  text.reserve(length);
  for (const Text piece : pieces) text += piece;
  return FilePath(std::move(text));
}

bool EqualExceptDriveCase(Text a, Text b) {
  if (!detail::StartsWithDrive(a) || !detail::StartsWithDrive(b)) return a == b;
  return detail::ToAsciiLower(a[0]) == detail::ToAsciiLower(b[0]) && a.substr(1) == b.substr(1);
}

std::vector<Text> ComponentsOf(Text path) {
  std::vector<Text> components;
  if (path.empty()) return components;

  for (Text folder; (folder = DirNameOf(path)) != path; path = folder) {
    if (const Text name = BaseNameOf(path); !IsAllSeparators(name)) components.push_back(name);
  }
  if (const Text root = BaseNameOf(path); EndsInSeparator(root)) components.push_back(root);
  if (detail::StartsWithDrive(path)) components.push_back(path.substr(0, detail::kDriveLength));
  std::ranges::reverse(components);
  return components;
}

}  // namespace

const wchar_t FilePath::kSeparators[] = L"\\/";
const wchar_t FilePath::kCurrentDirectory[] = L".";
const wchar_t FilePath::kParentDirectory[] = L"..";
const wchar_t FilePath::kExtensionSeparator = L'.';

FilePath FilePath::FromWStringHack(const std::wstring& text) { return FilePath(text); }

FilePath FilePath::FromUTF8Unsafe(const std::string& utf8) { return FilePath(UTF8ToWide(utf8)); }

std::string FilePath::AsUTF8Unsafe() const { return WideToUTF8(text_); }

std::string FilePath::MaybeAsASCII() const {
  return IsStringASCII(text_) ? UTF16ToASCII(text_) : std::string();
}

FilePath FilePath::DirName() const { return FilePath(StringType(DirNameOf(text_))); }

FilePath FilePath::BaseName() const { return FilePath(StringType(BaseNameOf(text_))); }

FilePath::StringType FilePath::Extension() const { return StringType(ExtensionOf(text_)); }

bool FilePath::MatchesExtension(const StringType& extension) const {
  return CompareEqualIgnoreCase(Extension(), extension);
}

FilePath FilePath::RemoveExtension() const { return FilePath(StringType(WithoutExtension(text_))); }

FilePath FilePath::AddExtension(const StringType& extension) const {
  if (!CanHaveExtension(text_)) return {};
  if (MeansNoExtension(extension)) return *this;
  const bool has_dot = extension.starts_with(L'.') || text_.ends_with(L'.');
  return Concatenated({text_, has_dot ? L"" : L".", extension});
}

FilePath FilePath::ReplaceExtension(const StringType& extension) const {
  if (!CanHaveExtension(text_)) return {};
  if (MeansNoExtension(extension)) return RemoveExtension();
  const bool has_dot = extension.starts_with(L'.');
  return Concatenated({WithoutExtension(text_), has_dot ? L"" : L".", extension});
}

FilePath FilePath::InsertBeforeExtension(const StringType& suffix) const {
  if (suffix.empty()) return *this;
  if (!CanHaveExtension(text_)) return {};
  return Concatenated({WithoutExtension(text_), suffix, ExtensionOf(text_)});
}

FilePath FilePath::InsertBeforeExtensionASCII(StringPiece suffix) const {
  return InsertBeforeExtension(ASCIIToUTF16(suffix));
}

FilePath FilePath::StripTrailingSeparators() const { return FilePath(StringType(Stripped(text_))); }

FilePath FilePath::NormalizePathSeparators() const {
  FilePath normalized = *this;
  std::ranges::replace(normalized.text_, L'/', L'\\');
  return normalized;
}

FilePath FilePath::Append(const StringType& component) const {
  if (Text(text_) == kCurrentDirectory) return FilePath(component);
  const Text folder = Stripped(text_);
  const bool needs_separator = !component.empty() && !folder.empty() && !EndsInSeparator(folder) &&
                               !detail::IsBareDrive(folder);
  return Concatenated({folder, needs_separator ? Text(L"\\") : Text(), component});
}

FilePath FilePath::Append(const FilePath& component) const { return Append(component.text_); }

FilePath FilePath::AppendASCII(StringPiece component) const {
  return Append(ASCIIToUTF16(component));
}

FilePath::StringType FilePath::Join(const StringType& first, const StringType& second) {
  return first.empty() || EndsInSeparator(first) ? first + second : first + L'\\' + second;
}

bool FilePath::IsAbsolute() const {
  const size_t drive = DriveLength(text_);
  const size_t separators = drive > 0 ? 1 : 2;
  return text_.size() >= drive + separators &&
         IsAllSeparators(Text(text_).substr(drive, separators));
}

void FilePath::GetComponents(std::vector<StringType>* components) const {
  if (!components) return;
  const std::vector<Text> views = ComponentsOf(text_);
  *components = std::vector<StringType>(views.begin(), views.end());
}

bool FilePath::ReferencesParent() const {
  return std::ranges::count(ComponentsOf(text_), Text(kParentDirectory)) > 0;
}

bool FilePath::IsParent(const FilePath& child) const { return AppendRelativePath(child, nullptr); }

bool FilePath::AppendRelativePath(const FilePath& child, FilePath* path) const {
  const std::vector<Text> ours = ComponentsOf(text_);
  const std::vector<Text> theirs = ComponentsOf(child.text_);
  if (ours.empty() || ours.size() >= theirs.size() || !EqualExceptDriveCase(ours[0], theirs[0]) ||
      !std::equal(ours.begin() + 1, ours.end(), theirs.begin() + 1)) {
    return false;
  }
  if (path) {
    // A copy, because `path` may be `child`, which the components point into.
    FilePath result = *path;
    for (size_t i = ours.size(); i < theirs.size(); ++i) {
      result = result.Append(StringType(theirs[i]));
    }
    *path = std::move(result);
  }
  return true;
}

bool FilePath::operator==(const FilePath& other) const {
  return EqualExceptDriveCase(text_, other.text_);
}

int FilePath::CompareIgnoreCase(const StringType& a, const StringType& b) {
  const std::strong_ordering order = std::lexicographical_compare_three_way(
      a.begin(), a.end(), b.begin(), b.end(), [](wchar_t x, wchar_t y) {
        return x == y ? std::strong_ordering::equal
                      : detail::SystemUpperCase(x) <=> detail::SystemUpperCase(y);
      });
  return (order > 0) - (order < 0);
}

bool FilePath::CompareEqualIgnoreCase(const StringType& a, const StringType& b) {
  return CompareIgnoreCase(a, b) == 0;
}

bool FilePath::CompareLessIgnoreCase(const StringType& a, const StringType& b) {
  return CompareIgnoreCase(a, b) < 0;
}

}  // namespace qx
