#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>

#include "qxutil/base/logging.h"
#include "qxutil/base/scoped_resource.h"
#include "support/child_process.h"
#include "support/temp_folder.h"

namespace qx::logging {
namespace {

namespace fs = std::filesystem;

const std::string kWarning = "[WARNING:c(7)] x\n";
const std::string kErrors = "[ERROR:c(7)] x\n[FATAL:c(7)] x\n";

// log_client.exe in a folder of its own.
class LogClient {
 public:
  LogClient() {
    const fs::path built = qxtest::ThisProgram().parent_path();
    fs::copy_file(built / "log_client.exe", program());
    ::SetEnvironmentVariableW(L"PATH", built.c_str());
  }

  fs::path program() const { return folder_ / "log_client.exe"; }
  fs::path log_path() const { return folder_ / "debug.log"; }
  std::string Log() const {
    return fs::exists(log_path()) ? qxtest::ReadBytes(log_path()) : "none";
  }

  // What it prints, without carriage returns.
  std::string Run(const std::wstring& scenario, unsigned long exit_code = 0) const {
    qxtest::ChildProcess child(program(), scenario);
    EXPECT_EQ(child.Wait(), exit_code);
    std::string output = child.Output();
    std::erase(output, '\r');
    return output;
  }

 private:
  qxtest::TempFolder folder_;
};

TEST(LogOutput, TheDestinationDecidesBetweenFileAndStandardError) {
  const struct {
    std::wstring scenario;
    std::string file, standard_error;
  } kCases[] = {{L"default", kWarning + kErrors, kErrors},
                {L"destination0", "none", kErrors},
                {L"destination2", "none", kWarning + kErrors},
                {L"destination3", kWarning + kErrors, kWarning + kErrors},
                {L"raw", "none", "a\nb\n"}};
  for (const auto& [scenario, file, standard_error] : kCases) {
    SCOPED_TRACE(scenario);
    const LogClient client;
    EXPECT_EQ(client.Run(scenario), standard_error);
    EXPECT_EQ(client.Log(), file);
  }
}

TEST(LogOutput, ProcessesAndThreadsShareAFileLineByLine) {
  const LogClient client;
  qxtest::ChildProcess other(client.program(), L"flood");
  client.Run(L"flood");
  EXPECT_EQ(other.Wait(), 0u);
  std::string expected;
  for (int i = 0; i < 800; ++i) expected += "[INFO:c(7)] x\n";
  EXPECT_TRUE(client.Log() == expected);
}

TEST(LogOutput, AFixedStatementIgnoresTheSettingsAndEndsTheProcessWhenFatal) {
  const LogClient client;
  client.Run(L"fixed", 1);
  EXPECT_EQ(std::regex_replace(client.Log(), std::regex(R"(\d{4}/\d{6})"), "time"),
            "[time:INFO:c(7)] x\n[time:FATAL:c(7)] Check failed: a == b (1 vs. 2)\n");
}

TEST(LogOutput, AnUnhandledReportIsShownByTheViewer) {
  const LogClient client;
  fs::copy_file(client.program(), client.program().replace_filename("debug_message.exe"));
  client.Run(L"dialog");
  EXPECT_EQ(client.Log(), "[INFO:viewer(1)] [ERROR_REPORT:c(7)] x\n\n");
}

class LogFileSetUp : public testing::Test {
 protected:
  LogFileSetUp() { SetLogItems(false, false, false, false); }
  ~LogFileSetUp() override {
    CloseLogFile();
    fs::current_path(start_);
  }

  static bool LogTo(const fs::path& path, OldFileDeletionState deletion = kAppendToOldFile) {
    const bool opened = BaseInitLoggingImpl_built_with_NDEBUG(
        path.c_str(), kLogToFile, kLockAcrossProcesses, deletion, kDchecksOff);
    LogMessage("c", 7, LOG_WARNING).stream() << "x";
    return opened;
  }

  const qxtest::TempFolder temp_;
  const fs::path start_ = fs::current_path();
};

TEST_F(LogFileSetUp, AppendsOrStartsAfresh) {
  const fs::path path = temp_ / L"日志.log";
  qxtest::WriteBytes(path, "old\n");
  EXPECT_TRUE(LogTo(path));
  EXPECT_EQ(qxtest::ReadBytes(path), "old\n" + kWarning);
  EXPECT_TRUE(LogTo(path, kDeleteOldFile));
  EXPECT_EQ(qxtest::ReadBytes(path), kWarning);

  CloseLogFile();
  EXPECT_TRUE(fs::remove(path));
  LogMessage("c", 7, LOG_WARNING).stream() << "x";
  EXPECT_EQ(qxtest::ReadBytes(path), kWarning);
}

TEST_F(LogFileSetUp, TheFirstPathNamesTheMutex) {
  const auto has_mutex = [](std::wstring path) {
    std::ranges::replace(path, L'\\', L'/');
    return ScopedKernelHandle(::OpenMutexW(SYNCHRONIZE, FALSE, (L"Global\\" + path).c_str()))
        .IsValid();
  };
  LogTo(temp_ / "first.log");
  LogTo(temp_ / "second.log");
  EXPECT_TRUE(has_mutex(temp_ / "first.log"));
  EXPECT_FALSE(has_mutex(temp_ / "second.log"));
}

TEST_F(LogFileSetUp, FallsBackToTheCurrentFolder) {
  const fs::path impossible = temp_ / "missing" / "a.log";
  fs::current_path(temp_.path());
  fs::create_directory("debug.log");
  EXPECT_FALSE(LogTo(impossible));
  fs::remove("debug.log");
  EXPECT_TRUE(LogTo(impossible));
  EXPECT_EQ(qxtest::ReadBytes(temp_ / "debug.log"), kWarning);
}

}  // namespace
}  // namespace qx::logging
