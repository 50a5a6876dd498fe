#include <gtest/gtest.h>
#include <malloc.h>

#include <array>
#include <iomanip>
#include <thread>

#include "qxutil/logmgr/log_manager.h"
#include "support/framework_log.h"
#include "support/import_hook.h"

namespace {

namespace fs = std::filesystem;
using fw::log::LogManager;
using fw::log::QxLogSeverity;
using qxtest::LogLines;

constexpr char kChineseGbk[] = "\xD6\xD0\xCE\xC4";  // 中文
constexpr long kSmallestFile = 200 * 1024;

// All three logs, in a folder with a Chinese name.
class Log : public testing::Test {
 protected:
  Log() {
    constexpr int kBackups = 20;
    fs::create_directory(folder_);
    manager_->InitClientLog(folder_ / "client", kSmallestFile, kBackups);
    manager_->InitUploadLog(folder_ / "qxclient", kSmallestFile, kBackups);
    manager_->InitMirelLog(folder_ / "mirelclient", kSmallestFile, kBackups);
  }
  ~Log() override { LogManager::Delete(manager_); }

  std::string Bytes(const std::string& file) const { return qxtest::ReadBytes(folder_ / file); }
  LogLines Lines(const std::string& logger) const {
    return qxtest::ParseLog(Bytes(logger), logger);
  }

  const qxtest::TempFolder root_;
  const fs::path folder_ = root_ / L"日志";
  LogManager* manager_ = LogManager::Create();
};

TEST_F(Log, SeverityChoosesTheLogsForBothStatements) {
  manager_->SetLogLevel(QxLogSeverity::kDebug);
  for (const int number : {-1, 0, 1, 2, 3, 5, 6}) {
    const QxLogSeverity severity{number};
    fw::log::QxLogMessageA("a.cpp", 1, "A", severity).stream() << number;
    fw::log::QxLogMessageW(L"a.cpp", 1, L"W", severity).stream() << number;
  }
  EXPECT_EQ(Lines("client"), (LogLines{"DEBUG A|0", "DEBUG W|0", "INFO A|1", "INFO W|1", "WARN A|2",
                                       "WARN W|2", "ERROR A|3", "ERROR W|3"}));
  EXPECT_EQ(Lines("qxclient"), (LogLines{"WARN A|2", "WARN W|2", "ERROR A|3", "ERROR W|3"}));
  EXPECT_EQ(Lines("mirelclient"), (LogLines{"WARN A|5", "WARN W|5"}));

  const std::string ids =
      std::to_string(::GetCurrentProcessId()) + '.' + std::to_string(::GetCurrentThreadId());
  EXPECT_TRUE(Bytes("client").ends_with(" [" + ids + "] ERROR client W|3\r\n")) << Bytes("client");
}

TEST_F(Log, TheLevelFiltersOnlyTheClientLog) {
  FW_LOG(kDebug, "BelowTheFirstLevel");
  manager_->SetLogLevel(QxLogSeverity::kError);
  manager_->SetLogLevel(QxLogSeverity::kMirel);
  manager_->SetLogLevel(QxLogSeverity{-1});
  FW_LOG(kWarning, "Warning");
  FW_LOG(kError, "Error");
  EXPECT_EQ(Lines("client"), LogLines{"ERROR Error|"});
  EXPECT_EQ(Lines("qxclient"), (LogLines{"WARN Warning|", "ERROR Error|"}));
}

TEST_F(Log, AStatementBelowTheLevelIsNotConverted) {
  static int conversions;
  conversions = 0;
  const qxtest::ImportHook counter(
      "MultiByteToWideChar",
      +[](UINT code_page, DWORD flags, LPCCH text, int size, LPWSTR wide, int capacity) {
        ++conversions;
        return ::MultiByteToWideChar(code_page, flags, text, size, wide, capacity);
      });
  FW_LOG(kDebug, "Below") << kChineseGbk;
  EXPECT_EQ(conversions, 0);
  FW_LOG(kInfo, "At") << kChineseGbk;
  EXPECT_GT(conversions, 0);
}

TEST_F(Log, EveryFileIsInCodePage936AndSurvivesOtherCharacters) {
  // Several times the stream's buffer.
  std::string long_gbk;
  for (int i = 0; i < 3000; ++i) long_gbk += kChineseGbk;

  for (const QxLogSeverity severity : {QxLogSeverity::kWarning, QxLogSeverity::kMirel}) {
    fw::log::QxLogMessageW(L"", 1, L"W", severity).stream() << L"中ก\xD800文";
    fw::log::QxLogMessageA("", 1, "A", severity).stream() << long_gbk;
  }
  for (const char* file : {"client", "qxclient", "mirelclient"}) {
    const std::string bytes = Bytes(file);
    EXPECT_NE(bytes.find(" W|\xD6\xD0??\xCE\xC4\r\n"), bytes.npos) << file;
    EXPECT_TRUE(bytes.ends_with(" A|" + long_gbk + "\r\n")) << file;
  }
}

TEST_F(Log, DeletingClosesTheFilesAndANewManagerAppends) {
  FW_LOG(kInfo, "First");
  LogManager::Delete(manager_);
  LogManager::Delete(nullptr);
  FW_LOG(kError, "Lost");
  EXPECT_TRUE(fs::remove(folder_ / "qxclient"));

  manager_ = LogManager::Create();
  manager_->InitClientLog(folder_ / "client", kSmallestFile, 1);
  manager_->InitClientLog(folder_ / "twin", kSmallestFile, 1);
  FW_LOG(kInfo, "Second");
  EXPECT_EQ(Lines("client"), (LogLines{"INFO First|", "INFO Second|"}));
  EXPECT_EQ(qxtest::ParseLog(Bytes("twin")), LogLines{"INFO Second|"});
}

TEST_F(Log, ThreadsLoseAndMixNoLineAcrossRollovers) {
  constexpr int kThreads = 8;
  constexpr int kLines = 150;
  const auto message = [](int thread, int line) {
    return std::to_string(thread) + ' ' + std::to_string(line) + std::string(700, 'a' + thread);
  };
  {
    std::vector<std::jthread> threads;
    for (int thread = 0; thread < kThreads; ++thread) {
      threads.emplace_back([=] {
        for (int line = 0; line < kLines; ++line) {
          FW_LOG(kInfo, "T") << message(thread, line) << kChineseGbk;
        }
      });
    }
  }

  std::string bytes = Bytes("client");
  int backups = 0;
  while (fs::exists(folder_ / ("client." + std::to_string(backups + 1)))) {
    bytes.insert(0, Bytes("client." + std::to_string(++backups)));
  }
  EXPECT_EQ(backups, 4);

  const std::string start = "INFO T|";
  std::array<int, kThreads> seen = {};
  for (const std::string& line : qxtest::ParseLog(bytes)) {
    const int thread = line.at(start.size()) - '0';
    ASSERT_EQ(line, start + message(thread, seen.at(thread)++) + "中文");
  }
  for (const int count : seen) EXPECT_EQ(count, kLines);
}

size_t HeapBytesInUse() {
  size_t total = 0;
  for (_HEAPINFO block = {}; _heapwalk(&block) == _HEAPOK;) {
    if (block._useflag == _USEDENTRY) total += block._size;
  }
  return total;
}

TEST_F(Log, AThreadThatEndsLeavesNothingBehind) {
  // The back end keeps each thread's last message.
  constexpr int kThreads = 50;
  const std::string message(10'000, 'x');
  const auto log_on_a_thread = [&] { std::jthread([&] { FW_LOG(kInfo, "T") << message; }); };
  log_on_a_thread();
  const size_t before = HeapBytesInUse();
  ASSERT_GT(before, message.size());
  for (int i = 0; i < kThreads; ++i) log_on_a_thread();
  EXPECT_LT(HeapBytesInUse(), before + kThreads * message.size() / 2);
}

TEST_F(Log, AStatementSeesAndKeepsTheLastError) {
  ::SetLastError(ERROR_ACCESS_DENIED);
  FW_LOG(kInfo, "A") << ::GetLastError();
  FW_LOG_W(kInfo, L"W") << ::GetLastError();
  EXPECT_EQ(::GetLastError(), DWORD{ERROR_ACCESS_DENIED});
  EXPECT_EQ(Lines("client"), (LogLines{"INFO A|5", "INFO W|5"}));
}

TEST(WideStream, TakesCodePage936TextWithWidthAndFill) {
  std::wostringstream stream;
  stream << std::setfill(L'.') << std::setw(3) << kChineseGbk << std::setw(4)
         << std::string(kChineseGbk) << static_cast<const char*>(nullptr) << L'!';
  EXPECT_EQ(stream.str(), L".中文..中文!");
}

}  // namespace
