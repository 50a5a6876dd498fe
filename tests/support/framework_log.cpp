/*
 * Sends the client log to a file in a temporary folder and turns its new bytes into lines without
 * time stamps, so tests can compare them exactly.
 */
#include "support/framework_log.h"

#include <climits>
#include <regex>
#include <sstream>

#include "qxutil/strings/code_pages.h"

namespace qxtest {
namespace {

constexpr char kFileName[] = "client.log";

}  // namespace

FrameworkLog::FrameworkLog() : manager_(fw::log::LogManager::Create()) {
  // The huge size limit keeps the log from rolling over, which would make the offset in taken_
  // wrong.
  manager_->InitClientLog(folder_ / kFileName, /*maxFileSize=*/LONG_MAX, /*maxBackupIndex=*/1);
  manager_->SetLogLevel(fw::log::QxLogSeverity::kDebug);
}

LogLines FrameworkLog::Take() {
  const std::string bytes = ReadBytes(folder_ / kFileName).substr(taken_);
  // The offset counts raw bytes in the file, so it is advanced before the conversion to UTF-8.
  taken_ += bytes.size();
  return ParseLog(bytes);
}

LogLines ParseLog(const std::string& bytes, const std::string& logger) {
  const std::regex prefix(R"(\d\d-\d\d-\d\d \d\d:\d\d:\d\d,\d{3} \[\d+\.\d+\] (\w+ ))" + logger +
                          " ");
  LogLines lines;
  std::istringstream text(fw::convert_util::string2UTF8(bytes));
  for (std::string line; std::getline(text, line);) {
    if (line.ends_with('\r')) line.pop_back();
    std::smatch match;
    // The match must begin at the line's first character. It keeps the level and drops the time,
    // the ids and the logger's name.
    if (std::regex_search(line, match, prefix, std::regex_constants::match_continuous)) {
      lines.push_back(match.str(1) + match.suffix().str());
    } else if (lines.empty()) {
      lines.push_back(line);
    } else {
      lines.back() += '\n' + line;
    }
  }
  return lines;
}

}  // namespace qxtest
