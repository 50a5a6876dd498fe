#include "qxutil/base/vlog_levels.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

#include "base/source_path.h"
#include "qxutil/base/logging.h"
#include "qxutil/strings/number_conversions.h"
#include "qxutil/strings/string_split.h"

namespace qx::logging {
namespace {

constexpr std::string_view kInlineSuffix = "-inl";

bool IsSlash(char c) { return c == '/' || c == '\\'; }

bool CharacterMatches(char actual, char wanted) {
  return wanted == '?' || wanted == actual || (IsSlash(wanted) && IsSlash(actual));
}

int Negated(int level) { return -std::max(level, -std::numeric_limits<int>::max()); }

}  // namespace

VlogLevels::VlogLevels(const std::string& v_switch, const std::string& vmodule_switch,
                       int* min_log_level)
    : min_log_level_(min_log_level) {
  DCHECK_AS(min_log_level, "min_log_level != NULL");
  if (int verbosity = 0; min_log_level && StringToInt(v_switch, &verbosity)) {
    std::atomic_ref<int>(*min_log_level).store(Negated(verbosity));
  }

  // A malformed pair still counts, with whatever could be read of it.
  std::vector<std::pair<std::string, std::string>> pairs;
  SplitStringIntoKeyValuePairs(vmodule_switch, '=', ',', &pairs);
  for (const auto& [pattern, level_text] : pairs) {
    int level = 0;
    StringToInt(level_text, &level);
    const bool has_slash = std::ranges::any_of(pattern, IsSlash);
    patterns_.push_back({pattern, level, has_slash ? Pattern::kWholePath : Pattern::kModuleName});
  }
}

int VlogLevels::LevelForFile(StringPiece file) const {
  const StringPiece module = VlogModuleName(file);
  for (const Pattern& entry : patterns_) {
    const StringPiece subject = entry.target == Pattern::kWholePath ? file : module;
    if (VlogPatternMatches(subject, entry.pattern)) return entry.level;
  }
  return min_log_level_ ? Negated(std::atomic_ref(*min_log_level_)) : 0;
}

StringPiece VlogModuleName(StringPiece file) {
  std::string_view name = detail::SourceFileName(file);
  name = name.substr(0, name.rfind('.'));
  if (name.ends_with(kInlineSuffix)) name.remove_suffix(kInlineSuffix.size());
  return name;
}

bool VlogPatternMatches(StringPiece text, StringPiece pattern) {
  // Only the latest star is ever retried: whatever an earlier one could take, it can take instead.
  std::optional<StringPiece> pattern_after_star;
  StringPiece text_after_star;
  while (!text.empty()) {
    if (pattern.starts_with('*')) {
      pattern.remove_prefix(1);
      pattern_after_star = pattern;
      text_after_star = text;
    } else if (!pattern.empty() && CharacterMatches(text.front(), pattern.front())) {
      pattern.remove_prefix(1);
      text.remove_prefix(1);
    } else if (pattern_after_star) {
      text_after_star.remove_prefix(1);
      pattern = *pattern_after_star;
      text = text_after_star;
    } else {
      return false;
    }
  }
  return pattern.find_first_not_of('*') == StringPiece::npos;
}

}  // namespace qx::logging
