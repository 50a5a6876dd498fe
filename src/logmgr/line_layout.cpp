/*
 * Writes one log event as one line of wide text. The process id is read once, when the layout is
 * made, and each line reuses that string.
 */
#include "logmgr/line_layout.h"

#include <log4cplus/helpers/timehelper.h>
#include <log4cplus/spi/loggingevent.h>

#include <ostream>

#include "qxutil/base/windows.h"

namespace qx::detail {

MultiProcessFileTTCCLayout::MultiProcessFileTTCCLayout()
    : TTCCLayout(/*use_gmtime=*/false), process_id_(std::to_wstring(::GetCurrentProcessId())) {
  // %q is log4cplus's milliseconds, padded to three digits.
  dateFormat = L"%m-%d-%y %H:%M:%S,%q";
}

void MultiProcessFileTTCCLayout::formatAndAppend(
    std::wostream& output, const log4cplus::spi::InternalLoggingEvent& event) {
  output << log4cplus::helpers::getFormattedTime(dateFormat, event.getTimestamp(), use_gmtime)
         << L" [" << process_id_ << L'.' << event.getThread() << L"] "
         << llmCache.toString(event.getLogLevel()) << L' ' << event.getLoggerName() << L' ';
  // With no context the "> - " goes too, so the message directly follows the logger's name.
  if (!event.getNDC().empty()) output << L'<' << event.getNDC() << L"> - ";
  output << event.getMessage() << L'\n';
}

}  // namespace qx::detail
