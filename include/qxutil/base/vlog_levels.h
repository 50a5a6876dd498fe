#pragma once

#include <string>
#include <vector>

#include "qxutil/base/export.h"
#include "qxutil/strings/string_piece.h"

namespace qx::logging {

/// How verbose each source file's VLOG statements may be. The logging set-up makes one from the
/// process's switches:
///
///     --v=1 --vmodule=socket=3,cache_*=2,*/net/*=0
///
/// It never changes, so any thread may read it.
class QX_API VlogLevels {
 public:
  /// One `pattern=level` pair.
  struct Pattern {
    /// A pattern with a slash or backslash in it is matched against the whole path.
    enum Target { kModuleName = 0, kWholePath = 1 };

    std::string pattern;
    int level;
    Target target;
  };

  /// If `v_switch` is a number n, sets `*min_log_level`, which must outlive the table, to -n.
  VlogLevels(const std::string& v_switch, const std::string& vmodule_switch, int* min_log_level);

  /// The level of the first pattern that matches; otherwise minus the minimum level as it is now.
  int LevelForFile(StringPiece file) const;

 private:
  std::vector<Pattern> patterns_;
  int* min_log_level_;
};

/// A source path without its folder, its extension and a final "-inl".
QX_API StringPiece VlogModuleName(StringPiece file);

/// Matches the whole of `text`, minding case. In `pattern`, '*' stands for any run of characters,
/// '?' for any one, and a slash or backslash for either of the two.
QX_API bool VlogPatternMatches(StringPiece text, StringPiece pattern);

}  // namespace qx::logging
