/*
 * Exercises the QXPort shims through their visible results, from console events and child commands
 * to files, clocks and bounded string searches. The tests share the FilesTest fixture, and a later
 * call often reads back what an earlier one set, so the order within a test matters.
 */
#include "qxutil/files/qx_port.h"

#include <stdexcept>

#include "file_fixture.h"
#include "qxutil/strings/code_pages.h"
#include "support/fresh_process.h"

namespace qx {
namespace {

// The using-declaration makes the handler public here, so a test can call it directly without
// raising a real console event.
struct ConsoleEvents : QXPort {
  using QXPort::HandlerRoutine;
};

using Port = FilesTest;

TEST_F(Port, ConsoleCallbacksRunInOrderWhateverTheyThrow) {
  if (!qxtest::InFreshProcess()) return;
  static std::string calls;
  QXPort::registerCtrlC([] {
    calls += "a";
    throw std::runtime_error("ignored");
  });
  QXPort::registerCtrlC(nullptr);
  QXPort::registerCtrlC([] { calls += "b"; });
  QXPort::registerTerm([] { calls += "t"; });

  EXPECT_EQ(ConsoleEvents::HandlerRoutine(CTRL_C_EVENT), TRUE);
  EXPECT_EQ(ConsoleEvents::HandlerRoutine(CTRL_BREAK_EVENT), TRUE);
  EXPECT_EQ(ConsoleEvents::HandlerRoutine(CTRL_SHUTDOWN_EVENT), TRUE);
  // Three events give each callback one run in total: the throw after "a" does not stop "b", and
  // the null registration adds nothing.
  EXPECT_EQ(calls, "abt");
}

TEST_F(Port, TheEnvironmentIsTheOneThatCommandsSee) {
  const std::string value(1000, 'v');
  EXPECT_EQ(QXPort::getEnv("QX_PORT_TEST"), "");
  QXPort::setEnv("QX_PORT_TEST", value);
  EXPECT_EQ(QXPort::getEnv("QX_PORT_TEST"), value);
  // No space precedes the ampersand because echo would print it. Lines come back ending in a bare
  // "\n".
  EXPECT_EQ(QXPort::exec("echo one&echo %QX_PORT_TEST%"), "one\n" + value + "\n");
  EXPECT_EQ(QXPort::exec("rem"), "");
}

TEST_F(Port, FileShimsReachTheFileSystem) {
  const std::string folder = SysWideToNativeMB(Text(L"目录"));
  const std::string name = SysWideToNativeMB(Text(L"文件"));
  struct _stat64i32 status;
  ASSERT_EQ(QXPort::mkdir(folder.c_str()), 0);
  EXPECT_EQ(QXPort::mkdir(folder.c_str()), -1);
  ASSERT_EQ(QXPort::lstat(folder.c_str(), &status), 0);
  EXPECT_TRUE(status.st_mode & _S_IFDIR);
  EXPECT_EQ(QXPort::rmdir(folder.c_str()), 0);

  EXPECT_EQ(QXPort::fopen(name.c_str(), "rb"), nullptr);
  Write(L"文件", "abc");
  FILE* const file = QXPort::fopen(name.c_str(), "rb");
  ASSERT_TRUE(file);
  // One byte before the end of "abc" is offset 2, hence 'c'.
  QXPort::fseek(file, -1, SEEK_END);
  EXPECT_EQ(std::fgetc(file), 'c');
  ASSERT_EQ(QXPort::fstat(QXPort::fileno(file), &status), 0);
  EXPECT_EQ(status.st_size, 3);
  QXPort::fclose(file);
}

TEST_F(Port, TimesCountFrom1970) {
  const long long billennium = 1'000'000'000;  // 2001-09-09 01:46:40 UTC.
  tm fields;
  QXPort::localtime_r(&billennium, &fields);
  // Holds only where local time is eight hours ahead of UTC.
  EXPECT_EQ(fields.tm_hour, 9);
  QXPort::gmtime_r(&billennium, &fields);
  EXPECT_EQ(fields.tm_hour, 1);
  EXPECT_EQ(QXPort::timegm(&fields), billennium);

  const std::time_t before = std::time(nullptr);
  timeval now;
  EXPECT_EQ(QXPort::gettimeofday(now), 0);
  EXPECT_TRUE(now.tv_sec >= before && now.tv_sec <= std::time(nullptr));
  EXPECT_TRUE(now.tv_usec >= 0 && now.tv_usec < 1'000'000);
}

TEST_F(Port, ComparesAndSearchesWithinBounds) {
  // Bytes compare as unsigned: 0xE4 is 228, above 'a' at 97, while as a signed char it would be
  // -28.
  EXPECT_EQ(QXPort::strcmp("\xE4", "a"), 1);
  EXPECT_EQ(QXPort::strcmp("a", "z"), -1);
  EXPECT_EQ(QXPort::strcasecmp("aB", "Ab"), 0);
  EXPECT_EQ(QXPort::strncasecmp("aBc", "Abd", 2), 0);

  const char text[] = "abcdef\0gh";
  // "cd" fills offsets 2 and 3, so a bound of 4 just admits it and 3 cuts it.
  EXPECT_EQ(QXPort::strnstr(text, "cd", 4), text + 2);
  EXPECT_EQ(QXPort::strnstr(text, "cd", 3), nullptr);
  EXPECT_EQ(QXPort::strnstr(text, "cd", -1), nullptr);
  // "gh" lies within the nine bytes, but the search ends at the null at offset 6.
  EXPECT_EQ(QXPort::strnstr(text, "gh", 9), nullptr);
  EXPECT_EQ(QXPort::strnstr(text, "", 0), text);
}

}  // namespace
}  // namespace qx
