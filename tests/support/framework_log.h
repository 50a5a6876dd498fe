#pragma once

#include <memory>
#include <string>
#include <vector>

#include "qxutil/logmgr/log_manager.h"
#include "support/temp_folder.h"

namespace qxtest {

using LogLines = std::vector<std::string>;

/// Collects the framework's client log, from debug level up, while it exists. One at a time.
///   qxtest::FrameworkLog log;
///   ...
///   EXPECT_EQ(log.Take(), qxtest::LogLines{"ERROR Mailbox::Open|no such folder"});
class FrameworkLog {
 public:
  FrameworkLog();

  /// What was logged since the last call, each line as "LEVEL function|message" in UTF-8.
  LogLines Take();

 private:
  TempFolder folder_;
  std::unique_ptr<fw::log::LogManager> manager_;
  size_t taken_ = 0;
};

/// The lines of a log's bytes in the same form. What is not the start of a line of the log `logger`
/// is added to the line before.
LogLines ParseLog(const std::string& bytes, const std::string& logger = "client");

}  // namespace qxtest
