#pragma once

#include <map>
#include <string>

#include "qxutil/base/export.h"

namespace qx {

/// The switches of a command line: arguments of the form `--name`, `-name` or `/name`, each with an
/// optional `=value`. Names ignore ASCII case, the last of a repeated switch counts, and a bare
/// `--` ends the switches. It never changes, so any thread may read it.
class QX_API CommandLine {
 public:
  /// Parses a whole command line, which starts with the program's name, by Windows' quoting rules.
  explicit CommandLine(const std::wstring& command_line);

  /// The command line that this process was started with. Never null.
  static const CommandLine* ForCurrentProcess();

  /// `name` is given without its dashes or slash.
  bool HasSwitch(const std::string& name) const;

  /// The switch's value; empty if it has none or is absent.
  std::wstring GetSwitchValueNative(const std::string& name) const;

  /// The same, but also empty if the value is not all ASCII.
  std::string GetSwitchValueASCII(const std::string& name) const;

 private:
  std::map<std::string, std::wstring> switches_;
};

}  // namespace qx
