#include "support/log_capture.h"

#include <mutex>
#include <utility>

#include "qxutil/base/logging.h"

namespace qxtest {
namespace {

std::mutex g_mutex;
std::vector<LogCapture::Line> g_lines;

bool Record(int severity, const char*, int, size_t message_start, const std::string& text) {
  const std::scoped_lock hold(g_mutex);
  g_lines.push_back({severity, text.substr(0, message_start),
                     text.substr(message_start, text.size() - message_start - 1)});
  return true;
}

}  // namespace

LogCapture::LogCapture() {
  qx::logging::SetLogMessageHandler(&Record);
  qx::logging::g_dcheck_state = qx::logging::kDchecksOn;
}

LogCapture::~LogCapture() {
  qx::logging::g_dcheck_state = qx::logging::kDchecksOff;
  qx::logging::SetLogMessageHandler(nullptr);
  TakeLines();
}

std::vector<LogCapture::Line> LogCapture::TakeLines() {
  const std::scoped_lock hold(g_mutex);
  return std::exchange(g_lines, {});
}

std::string LogCapture::TakeMessages() {
  std::string text;
  const char* separator = "";
  for (const Line& line : TakeLines()) text += std::exchange(separator, "\n") + line.message;
  return text;
}

}  // namespace qxtest
