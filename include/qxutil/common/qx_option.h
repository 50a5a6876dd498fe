#pragma once

#include <map>
#include <string>
#include <vector>

#include "qxutil/base/export.h"

namespace qx {

/// A command line as options and single words: "--size=10 --debug in.txt -v" has the options "size"
/// and "debug" and the single words "in.txt" and "-v". Case counts in keys, the last value given
/// wins, and "--" alone is a single word. An object that was moved from is empty.
class QX_API QXOption {
 public:
  /// Reads the arguments of main(), skipping the program. The options of earlier calls are
  /// forgotten, but their single words stay in front of the new ones.
  void decode(int argc, char** argv);

  /// The same for a line, which may be null, that has no program in it. Spaces and tabs separate
  /// the words; there is no quoting.
  void decode(const char* line);

  /// What follows the option's first '='. Empty if there is none, or no such option.
  std::string getValue(const std::string& key) const;

  /// Whether the option was given, with a value or without.
  bool hasParam(const std::string& key) const;

  /// The words that are not options, in order.
  const std::vector<std::string>& getSingle() const;

 protected:
  /// Stores one option. `word` must begin with "--".
  void parse(const std::string& word);

 private:
  void AddWord(const std::string& word);

  std::map<std::string, std::string> options_;
  std::vector<std::string> single_words_;
};

}  // namespace qx
