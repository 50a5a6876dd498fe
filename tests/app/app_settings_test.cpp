#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <utility>

#include "qxutil/app/app_registry.h"
#include "qxutil/app/app_version_info.h"
#include "qxutil/app/support_ini_reader.h"
#include "support/all_at_once.h"
#include "support/child_process.h"
#include "support/framework_log.h"
#include "support/import_hook.h"
#include "support/private_registry.h"

namespace fw::util {
namespace {

using namespace std::string_literals;
using qxtest::LogLines;

class AppRegistry : public testing::Test {
 protected:
  AppRegistry() { ::RegCreateKeyA(HKEY_CURRENT_USER, "Software", software_.Receive()); }

  // Without each line's last field, which is whatever the thread's last error was.
  LogLines TakeFailures() {
    LogLines lines = log_.Take();
    for (std::string& line : lines) line.erase(line.rfind('|'));
    return lines;
  }

  qxtest::FrameworkLog log_;
  qxtest::PrivateRegistry registry_{HKEY_CURRENT_USER};
  qx::ScopedRegistryKey software_;
};

TEST_F(AppRegistry, CreatesItsKeyOnceAndStoresTextsThere) {
  EXPECT_TRUE(RegEdit("Demo").SetStr("name", "abc", REG_SZ));
  EXPECT_EQ(TakeFailures(), (LogLines{"ERROR fw::util::GetAppRegRootKey|RegOpenKeyA|2|Demo",
                                      "INFO fw::util::RegEdit::SetStr|name|abc|1"}));
  char stored[8] = {};
  DWORD size = sizeof(stored);
  ::RegGetValueA(software_.Get(), "Demo", "name", RRF_RT_REG_SZ, nullptr, stored, &size);
  EXPECT_STREQ(stored, "abc");

  std::string value;
  EXPECT_TRUE(RegEdit("Demo").GetStr("name", value));
  EXPECT_EQ(value, "abc");
  EXPECT_FALSE(RegEdit("Demo").GetStr("absent", value));
  EXPECT_EQ(TakeFailures(),
            LogLines{"ERROR fw::util::RegEdit::GetStr|RegQueryValueExA|Len|2|absent"});
}

TEST_F(AppRegistry, ReadsOnlyPlainTexts) {
  const std::string kPrefix = "INFO fw::util::RegEdit::GetStr|RegQueryValueExA|";
  const struct {
    DWORD type;
    std::string bytes;
    std::optional<std::string> read;
    LogLines log;
  } kRows[] = {
      {REG_SZ, std::string(5000, 'x') + "\xD6\xD0", std::string(5000, 'x') + "\xD6\xD0", {}},
      {REG_MULTI_SZ, "one\0two\0"s, "one", {}},
      {REG_BINARY, "", "", {kPrefix + "Empty|v"}},
      {REG_EXPAND_SZ, "%TEMP%", std::nullopt, {kPrefix + "TypeUnMatch|2|v"}},
      {REG_DWORD, "1234", std::nullopt, {kPrefix + "TypeUnMatch|4|v"}},
  };
  RegEdit settings("Demo");
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.type);
    EXPECT_TRUE(settings.SetStr("v", row.bytes, row.type));
    log_.Take();
    std::string value = "old";
    EXPECT_EQ(settings.GetStr("v", value), row.read.has_value());
    EXPECT_EQ(value, row.read.value_or("old"));
    EXPECT_EQ(log_.Take(), row.log);
  }
}

TEST_F(AppRegistry, WithoutAKeyEveryCallFailsInSilence) {
  for (const std::string& name : {""s, std::string(300, 'n')}) {
    RegEdit settings(name);
    EXPECT_EQ(log_.Take().size(), name.empty() ? 0u : 2u);
    std::string value;
    EXPECT_FALSE(settings.SetStr("v", "abc", REG_SZ));
    EXPECT_FALSE(settings.GetStr("v", value));
    EXPECT_EQ(log_.Take(), LogLines{});
  }
}

TEST_F(AppRegistry, ANameWithANulIsRefusedAndChangesNothing) {
  // Each call with the name that it would reach if the system read the name only up to its NUL.
  const struct {
    const char* call;
    std::string reached;
    std::function<bool(const std::string&)> succeeds;
  } kCalls[] = {
      {"RegEdit", "Demo", [](auto& name) { return RegEdit(name).SetStr("w", "abc", REG_SZ); }},
      {"GetStr", "v",
       [](auto& name) {
         std::string value;
         return RegEdit("Demo").GetStr(name, value);
       }},
      {"SetStr", "v", [](auto& name) { return RegEdit("Demo").SetStr(name, "other", REG_SZ); }},
  };
  for (const auto& row : kCalls) {
    for (const std::string& name : {"\0"s + row.reached, row.reached + "\0x"s}) {
      SCOPED_TRACE(testing::Message() << row.call << ", NUL at " << name.find('\0'));
      ASSERT_TRUE(RegEdit("Demo").SetStr("v", "abc", REG_SZ));
      const auto before = registry_.Contents();
      log_.Take();
      EXPECT_FALSE(row.succeeds(name));
      EXPECT_EQ(registry_.Contents(), before);
      EXPECT_EQ(log_.Take(), LogLines{});
    }
  }
}

TEST_F(AppRegistry, EachKeyIsClosedOnceByItsLastHolder) {
  std::optional<RegEdit> first(std::in_place, "First"), second(std::in_place, "Second");
  static int closed;
  closed = 0;
  const qxtest::ImportHook hook(
      "RegCloseKey", +[](HKEY key) {
        ++closed;
        return ::RegCloseKey(key);
      });
  second = first;
  EXPECT_EQ(closed, 1);
  first.reset();
  EXPECT_TRUE(RegEdit(*second).SetStr("v", "abc", REG_SZ));
  EXPECT_EQ(closed, 1);
  second.reset();
  EXPECT_EQ(closed, 2);
}

TEST(SupportFile, HasOneInstanceUntilItIsDeleted) {
  const std::filesystem::path home = qxtest::ThisProgram().parent_path().parent_path();
  for (int round = 0; round < 2; ++round) {
    const auto instances = qxtest::AllAtOnce(SupportIniReader::GetInstance);
    EXPECT_EQ(std::set(instances.begin(), instances.end()).size(), 1u);
    EXPECT_EQ(instances.front()->path(), home.native() + L"\\config\\support.cfg");
    SupportIniReader::Delete();
    SupportIniReader::Delete();
  }
}

TEST(AppVersionInfo, IsAValue) {
  CAppVersionInfo info;
  info.SetVersionInfo(L"name", L"1.2", L"beta");
  const CAppVersionInfo copy = std::exchange(info, {});
  EXPECT_EQ(copy.GetAppName() + L'|' + copy.GetVersion() + L'|' + copy.GetVersion_sub(),
            L"name|1.2|beta");
  EXPECT_EQ(info.GetAppName(), L"");
}

}  // namespace
}  // namespace fw::util
