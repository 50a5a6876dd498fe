/*
 * Runs log and check statements and compares the severity, prefix and text of the lines that a
 * LogCapture took from them. The minimum level, prefix items, DCHECK state and handlers are
 * settings of the whole process, so a test sets the ones it depends on before it logs. A replaced
 * operator new counts allocations, which lets one test show that a switched-off statement costs
 * nothing.
 */
#include "qxutil/base/logging.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <regex>
#include <string>

#include "support/fresh_process.h"
#include "support/log_capture.h"

// Counts what the statements' inline code allocates. The matching delete is the usual one.
std::atomic<int> g_allocations = 0;

// Must throw instead of returning null, because callers of this form of new use the result without
// testing it.
void* operator new(size_t size) {
  ++g_allocations;
  if (void* memory = std::malloc(size)) return memory;
  throw std::bad_alloc();
}

// Outside namespace qx, as a client's statements are.
namespace {

using namespace qx::logging;

// The argument is fully expanded before LOG sees it. Where the Windows headers define ERROR as 0,
// LOG receives 0 and must still log with severity 2.
#define LOG_THROUGH_A_MACRO(severity) LOG(severity)

TEST(Logging, ThePrefixNamesSeverityAndPlace) {
  // Both kinds of slash end a folder name, so "a/" leaves an empty file name, as a null file does.
  // Negative severities are verbose levels: -3 prints as VERBOSE3.
  const struct {
    const char* file;
    int severity;
    const char* prefix;
  } kCases[] = {{"a/b\\c.cpp", 0, "[INFO:c.cpp(7)] "},
                {"a\\b/c", 1, "[WARNING:c(7)] "},
                {"c", 2, "[ERROR:c(7)] "},
                {"a/", 3, "[ERROR_REPORT:(7)] "},
                {nullptr, 4, "[FATAL:(7)] "},
                {"c", 5, "[UNKNOWN:c(7)] "},
                {"c", -3, "[VERBOSE3:c(7)] "}};
  qxtest::LogCapture log;
  SetLogItems(false, false, false, false);
  for (const auto& [file, severity, prefix] : kCases) {
    // The line is emitted when the temporary dies at the end of this statement, so it can be taken
    // right after.
    LogMessage(file, 7, severity).stream() << "text";
    EXPECT_EQ(log.TakeLines().at(0).prefix, prefix);
  }

  SetLogItems(true, true, true, true);
  LogMessage("c", 7);
  const std::string ids =
      std::to_string(::GetCurrentProcessId()) + ':' + std::to_string(::GetCurrentThreadId());
  const std::string prefix = log.TakeLines().at(0).prefix;
  // With all items on, the ids are followed by month and day, a slash, the time of day and a run
  // of digits, such as 0114/222030:123.
  EXPECT_TRUE(std::regex_match(
      prefix,
      std::regex("\\[" + ids + R"(:[01]\d[0-3]\d/[0-2]\d[0-5]\d[0-5]\d:\d+:INFO:c\(7\)\] )")))
      << prefix;
}

TEST(Logging, StatementsCarryTheirSeverityAndText) {
  enum class Colour : char { kRed = 1, kBlue = 2 };
  const char* const no_text = nullptr;
  qxtest::LogCapture log;
  const auto expect = [&log](int severity, const std::string& message) {
    const auto lines = log.TakeLines();
    // ASSERT_EQ leaves only the lambda, which is enough to keep lines[0] from being read when
    // nothing was logged.
    ASSERT_EQ(lines.size(), 1u) << message;
    EXPECT_EQ(lines[0].severity, severity) << message;
    EXPECT_EQ(lines[0].message, message);
  };

  LOG(ERROR) << L"宽 " << 1;
  expect(2, "宽 1");
  LOG_THROUGH_A_MACRO(ERROR);
  expect(2, "");
  // The message shows MAX_PATH and not 260, so the condition has to be turned into text before it
  // is expanded.
  CHECK(MAX_PATH < 2) << "why";
  expect(4, "Check failed: MAX_PATH < 2. why");
  DCHECK(no_text);
  expect(3, "Check failed: no_text. ");
  // Under the built-in conversions -1 would become 4294967295 and pass; the check has to compare
  // the values themselves.
  CHECK_GT(-1, 1u) << " why";
  expect(4, "Check failed: -1 > 1u (-1 vs. 1) why");
  // An enum based on char prints as its number, not as the character with that code.
  DCHECK_EQ(Colour::kRed, Colour::kBlue);
  expect(3, "Check failed: Colour::kRed == Colour::kBlue (1 vs. 2)");
  CHECK_NE(no_text, no_text);
  expect(4, "Check failed: no_text != no_text (0 vs. 0)");

  int evaluations = 0;
  // A second evaluation while the message is built would print 2 vs. 1.
  CHECK_LT(++evaluations, 1);
  expect(4, "Check failed: ++evaluations < 1 (1 vs. 1)");
  CHECK_LE(1, 1);
  CHECK_GE(1.5, 1);
  CHECK_EQ(std::string("a"), "a");
  EXPECT_EQ(log.TakeMessages(), "");
}

TEST(Logging, ASwitchedOffStatementEvaluatesAndAllocatesNothing) {
  qxtest::LogCapture log;
  int evaluations = 0;
  // A hundred characters don't fit into a string's inline buffer, so a call would show up in both
  // counters.
  const auto text = [&evaluations] { return std::string(100, static_cast<char>(++evaluations)); };
  g_dcheck_state = kDchecksOff;
  SetMinLogLevel(LOG_ERROR);

  const int allocations_before = g_allocations;
  LOG(WARNING) << text();
  LOG_LAST_ERROR(INFO) << text();
  VLOG(0) << text();
  DCHECK(text().empty()) << text();
  DCHECK_EQ(text(), text()) << text();
  NOTREACHED() << text();
  // This check is active but holds, so its message operands must stay unevaluated.
  CHECK(true) << text();
  CHECK_EQ(1, 1) << text();
  EXPECT_EQ(g_allocations, allocations_before);
  EXPECT_EQ(evaluations, 0);
  EXPECT_EQ(log.TakeMessages(), "");
  SetMinLogLevel(LOG_INFO);
}

TEST(Logging, TheMinimumLevelIsCappedAndSetsTheVerbosity) {
  // A level above 3 is stored as 3, so FATAL, severity 4, cannot be filtered out.
  SetMinLogLevel(7);
  EXPECT_EQ(GetMinLogLevel(), 3);
  EXPECT_EQ(GetVlogVerbosity(), -1);

  SetMinLogLevel(-2);
  qxtest::LogCapture log;
  // Has severity -3, below the minimum of -2, so the first line captured must come from the next
  // statement.
  VLOG(3);
  VLOG(2);
  EXPECT_EQ(log.TakeLines().at(0).severity, -2);
  SetMinLogLevel(LOG_INFO);
}

TEST(Logging, AppendsTheTextOfAWindowsError) {
  if (!qxtest::InFreshProcess({.code_page = qxtest::CodePage::k1252})) return;
  qxtest::LogCapture log;
  ::SetLastError(ERROR_ACCESS_DENIED);
  // The code must still be 5 when the operand reads it, so starting the statement may not disturb
  // the last error.
  LOG_LAST_ERROR(WARNING) << "open " << ::GetLastError();
  const std::string message = log.TakeMessages();
  EXPECT_TRUE(std::regex_match(message, std::regex("open 5: Access (is )?denied\\."))) << message;

  // The code has the bit for application-defined errors set and no system text, so the lookup's
  // own error, 317, is reported with the code in decimal.
  Win32ErrorLogMessage("c", 7, LOG_INFO, 0x2FFFFFFF, "absent.dll").stream() << "open";
  EXPECT_EQ(log.TakeMessages(), "open: Error 317 while retrieving error 805306367");
}

TEST(Logging, HandlersFollowTheSeverityUnlessTheLineIsConsumed) {
  // Static because the handlers capture nothing and can reach only variables of static storage.
  static std::string calls;
  static bool consume = false;
  BaseInitLoggingImpl_built_with_NDEBUG(L"", kLogToNeither, kLockWithinProcess, kAppendToOldFile,
                                        kDchecksOff);
  SetLogItems(false, false, false, false);
  SetLogAssertHandler([](const std::string& text) { calls += "assert " + text; });
  SetLogReportHandler([](const std::string& text) { calls += "report " + text; });
  // Spoils the last error on purpose; the loop below expects LogMessage to put the caller's value
  // back.
  SetLogMessageHandler([](int, const char*, int, size_t, const std::string&) {
    ::SetLastError(ERROR_INVALID_DATA);
    return consume;
  });

  for (const bool consumed : {false, true}) {
    consume = consumed;
    for (const int severity : {LOG_ERROR, LOG_ERROR_REPORT, LOG_FATAL}) {
      ::SetLastError(ERROR_MORE_DATA);
      LogMessage("c", 7, severity).stream() << "x";
      EXPECT_EQ(::GetLastError(), DWORD{ERROR_MORE_DATA});
    }
  }
  // Of the six lines, the three with consume false reach the handlers: ERROR calls neither,
  // ERROR_REPORT the report handler and FATAL the assert handler. The three consumed ones add
  // nothing.
  EXPECT_EQ(calls, "report [ERROR_REPORT:c(7)] x\nassert [FATAL:c(7)] x\n");
}

}  // namespace
