#pragma once

#include <string>
#include <utility>
#include <vector>

#include "qxutil/base/export.h"
#include "qxutil/strings/string_piece.h"

namespace qx {

/// The text of a path, kept exactly as given. Nothing here looks at the file system.
///
/// Both '\' and '/' separate components, and '\' is the one that is inserted. A root is a single
/// separator or exactly two, each with or without a drive before it. Trailing separators do not
/// count as a component.
class QX_API FilePath {
 public:
  using StringType = std::wstring;

  static const wchar_t kSeparators[];        ///< Backslash, then slash.
  static const wchar_t kCurrentDirectory[];  ///< "."
  static const wchar_t kParentDirectory[];   ///< ".."
  static const wchar_t kExtensionSeparator;  ///< '.'

  static const wchar_t* Separators() { return kSeparators; }
  static const wchar_t* CurrentDirectory() { return kCurrentDirectory; }
  static const wchar_t* ParentDirectory() { return kParentDirectory; }
  static wchar_t ExtensionSeparator() { return kExtensionSeparator; }

  static bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

  /// The empty path, which stands for no path at all.
  FilePath() = default;
  explicit FilePath(StringType text) : text_(std::move(text)) {}

  /// The same as the constructor.
  static FilePath FromWStringHack(const std::wstring& text);

  /// To and from UTF-8. What is ill-formed is replaced, so the result may name another file.
  static FilePath FromUTF8Unsafe(const std::string& utf8);
  std::string AsUTF8Unsafe() const;

  /// The text if all of it is ASCII; otherwise empty.
  std::string MaybeAsASCII() const;

  const StringType& value() const { return text_; }
  bool empty() const { return text_.empty(); }
  void clear() { text_.clear(); }

  /// The path without its last component; "." if nothing is left. A root is its own folder.
  FilePath DirName() const;

  /// The last component, without a drive. A root is its own base name.
  FilePath BaseName() const;

  /// The base name from its last dot on, or empty; ".profile" is all extension. ".user.js" is one
  /// extension, and so are ".gz", ".z" and ".bz2" with up to four characters before: ".tar.gz".
  StringType Extension() const;

  /// True if Extension() is `extension`, dot included, ignoring case.
  bool MatchesExtension(const StringType& extension) const;

  /// The text before Extension(); the whole path if there is none.
  FilePath RemoveExtension() const;

  /// The dot of `extension` is optional, and "" or "." means no extension. Both give the empty path
  /// if the base name is empty, "." or "..".
  FilePath AddExtension(const StringType& extension) const;
  FilePath ReplaceExtension(const StringType& extension) const;

  /// "a.tar.gz" with " (1)" gives "a (1).tar.gz". An empty suffix changes nothing; any other gives
  /// the empty path if the base name is empty, "." or "..".
  FilePath InsertBeforeExtension(const StringType& suffix) const;
  FilePath InsertBeforeExtensionASCII(StringPiece suffix) const;

  /// Leaves a root alone, except that three or more separators become one.
  FilePath StripTrailingSeparators() const;

  /// The path with a backslash for every slash.
  FilePath NormalizePathSeparators() const;

  /// Adds `component` after one separator; after none if this is a bare drive ("C:foo"). If this is
  /// empty or ".", the result is the component alone. The component is not examined: an absolute
  /// one is added like any other, and one with ".." can lead out of this folder.
  FilePath Append(const StringType& component) const;
  FilePath Append(const FilePath& component) const;
  FilePath AppendASCII(StringPiece component) const;

  /// The two texts with a backslash between them, unless `first` is empty or ends in a separator.
  static StringType Join(const StringType& first, const StringType& second);

  /// True if the path begins with a drive and a separator, or with two separators. "\x" and "C:x"
  /// are not absolute.
  bool IsAbsolute() const;

  /// Replaces `components`, unless null, by the drive, the root and the names: "C:", "\", "a".
  void GetComponents(std::vector<StringType>* components) const;

  /// True if a component is "..".
  bool ReferencesParent() const;

  /// True if `child` has all the components of this path and at least one more. Case matters,
  /// except in the drive letter, and ".." is a name like any other.
  bool IsParent(const FilePath& child) const;

  /// IsParent(), which when true also appends the further components to `path`, unless null.
  bool AppendRelativePath(const FilePath& child, FilePath* path) const;

  /// Compares the texts, ignoring case in the drive letter only.
  bool operator==(const FilePath& other) const;
  bool operator!=(const FilePath& other) const { return !(*this == other); }

  /// Orders by UTF-16 unit. Case matters everywhere, so one of two equal paths can be the lesser.
  bool operator<(const FilePath& other) const { return text_ < other.text_; }

  /// -1, 0 or 1, from the units as the system writes each in upper case. It is not a collation.
  static int CompareIgnoreCase(const StringType& a, const StringType& b);
  static bool CompareEqualIgnoreCase(const StringType& a, const StringType& b);
  static bool CompareLessIgnoreCase(const StringType& a, const StringType& b);

 private:
  StringType text_;
};

}  // namespace qx
