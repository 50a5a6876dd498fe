#pragma once

#include <filesystem>
#include <string>

namespace qxtest {

enum class CodePage { k936, k1252 };

/// How a fresh process differs from the usual one, which has code page 936 and UTC+8.
struct ProcessSetting {
  /// A TZ value that both Windows and the C run-time understand: "UTC", "EST5EDT", "CST-8".
  std::string zone = "CST-8";
  CodePage code_page = CodePage::k936;
  /// One more word for the command line.
  std::string argument = {};
  /// A copy of the test program to run in its place, for a case that needs its own folder tree.
  std::filesystem::path program = {};
};

/// Runs the current case again in a new process, and fails it here if it fails there. True only in
/// that process, so a case that changes one-way state or needs another setting begins
///   if (!qxtest::InFreshProcess({.zone = "EST5EDT"})) return;
bool InFreshProcess(const ProcessSetting& setting = {});

/// Whether this process was started by InFreshProcess: preparations for it belong in the other one.
bool IsFreshProcess();

}  // namespace qxtest
