#pragma once

#include <log4cplus/layout.h>

#include <string>

namespace qx::detail {

/// "03-13-24 09:05:07,042 [process.thread] LEVEL logger message", in local time. If the thread has
/// a diagnostic context, "<context> - " precedes the message.
class MultiProcessFileTTCCLayout final : public log4cplus::TTCCLayout {
 public:
  MultiProcessFileTTCCLayout();

  void formatAndAppend(std::wostream& output,
                       const log4cplus::spi::InternalLoggingEvent& event) override;

 private:
  const std::wstring process_id_;
};

}  // namespace qx::detail
