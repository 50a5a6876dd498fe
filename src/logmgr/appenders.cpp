#include "logmgr/appenders.h"

#include <log4cplus/consoleappender.h>
#include <log4cplus/fileappender.h>
#include <log4cplus/spi/loggingevent.h>

#include <algorithm>
#include <cstdio>
#include <locale>
#include <memory>

#include "logmgr/line_layout.h"
#include "strings/code_page.h"

namespace qx::detail {
namespace {

// Makes a wide file stream write code page 936. It reports no error, which would fail the stream
// and lose the following lines too, and it keeps no state, since the appender asks for positions.
class GbkOutputFacet final : public std::codecvt<wchar_t, char, std::mbstate_t> {
 private:
  static constexpr int kMaxBytesPerUnit = 2;

  result do_out(state_type&, const wchar_t* from, const wchar_t* from_end,
                const wchar_t*& from_next, char* to, char* to_end, char*& to_next) const override {
    from_next = from + std::min(from_end - from, (to_end - to) / kMaxBytesPerUnit);
    to_next = std::ranges::copy(EncodeCodePage({from, from_next}, kCodePageGbk), to).out;
    return from_next == from_end ? ok : partial;
  }

  result do_unshift(state_type&, char* to, char*, char*& to_next) const override {
    to_next = to;
    return noconv;
  }

  int do_encoding() const noexcept override { return 0; }  // The width varies.
  int do_max_length() const noexcept override { return kMaxBytesPerUnit; }
};

// The base class writes to std::wcout, which ignores facets.
class GbkConsoleAppender final : public log4cplus::ConsoleAppender {
 private:
  void append(const log4cplus::spi::InternalLoggingEvent& event) override {
    const std::string line = EncodeCodePage(formatEvent(event), kCodePageGbk);
    std::fwrite(line.data(), 1, line.size(), stdout);
    // The process is about to end without flushing anything.
    if (event.getLogLevel() == log4cplus::FATAL_LOG_LEVEL) std::fflush(stdout);
  }
};

log4cplus::SharedAppenderPtr Configure(std::unique_ptr<log4cplus::Appender> appender,
                                       const std::wstring& name) {
  appender->setName(name);
  appender->setLayout(std::make_unique<MultiProcessFileTTCCLayout>());
  return log4cplus::SharedAppenderPtr(appender.release());
}

}  // namespace

log4cplus::SharedAppenderPtr MakeFileAppender(const std::wstring& name, const std::wstring& path,
                                              long max_file_size, int max_backup_index) {
  auto appender = std::make_unique<log4cplus::RollingFileAppender>(
      path, max_file_size, max_backup_index, /*immediateFlush=*/true);
  appender->imbue(std::locale(std::locale::classic(), new GbkOutputFacet));
  return Configure(std::move(appender), name);
}

log4cplus::SharedAppenderPtr MakeConsoleAppender(const std::wstring& name) {
  return Configure(std::make_unique<GbkConsoleAppender>(), name);
}

}  // namespace qx::detail
