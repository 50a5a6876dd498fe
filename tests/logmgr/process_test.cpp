#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/framework_log.h"

namespace {

using qxtest::LogLines;
using qxtest::ParseLog;

const std::filesystem::path& WriterProgram() {
  static const auto program = qxtest::ThisProgram().replace_filename("log_writer.exe");
  return program;
}

struct Writer {
  explicit Writer(const std::wstring& scene, const std::wstring& more = {},
                  const std::filesystem::path& program = WriterProgram())
      : process(program, scene + L" \"" + folder.path().native() + L"\" " + more) {}

  LogLines ClientLog() const { return ParseLog(qxtest::ReadBytes(folder / "client.log")); }

  qxtest::TempFolder folder;
  qxtest::ChildProcess process;
  const unsigned long exit_code = process.Wait();
};

TEST(LogProcess, TheConsoleGetsTheClientLogAndNoComplaints) {
  const Writer writer(L"plain");
  EXPECT_EQ(writer.exit_code, 0u);
  EXPECT_EQ(ParseLog(writer.process.Output()), LogLines{"INFO Main|中文"});
}

TEST(LogProcess, AFatalStatementIsWrittenEverywhereAndEndsTheProcess) {
  for (const wchar_t* scene : {L"fatal", L"wide-fatal"}) {
    SCOPED_TRACE(testing::PrintToString(scene));
    const Writer writer(scene);
    const LogLines expected = {"INFO Main|中文", "FATAL Main|last"};
    EXPECT_EQ(writer.exit_code, 3u);
    EXPECT_EQ(writer.ClientLog(), expected);
    EXPECT_EQ(ParseLog(writer.process.Output()), expected);
    EXPECT_EQ(ParseLog(qxtest::ReadBytes(writer.folder / "upload.log"), "qxclient"),
              LogLines{"FATAL Main|last"});
  }
}

TEST(LogProcess, AnArgumentWithTheDebugWordLowersTheLevel) {
  EXPECT_EQ(Writer(L"plain", L"other --dbgfll=1").ClientLog(),
            (LogLines{"DEBUG Main|debug", "INFO Main|中文"}));
  EXPECT_EQ(Writer(L"plain", L"DBGFLL").ClientLog(), LogLines{"INFO Main|中文"});

  // The program's own name is no argument. The DLLs are found through the current folder.
  const qxtest::TempFolder folder;
  std::filesystem::copy_file(WriterProgram(), folder / "dbgfll.exe");
  std::filesystem::current_path(WriterProgram().parent_path());
  EXPECT_EQ(Writer(L"plain", L"", folder / "dbgfll.exe").ClientLog(), LogLines{"INFO Main|中文"});
}

TEST(LogProcess, ExitsWhileOtherThreadsAreInTheMiddleOfALine) {
  EXPECT_EQ(Writer(L"busy").exit_code, 0u);
}

}  // namespace
