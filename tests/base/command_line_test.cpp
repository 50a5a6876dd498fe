#include "qxutil/base/command_line.h"

#include <gtest/gtest.h>

namespace qx {
namespace {

TEST(CommandLine, FindsSwitchesInEveryForm) {
  const CommandLine line(
      LR"(-app.exe --v=1 -Flag /path="C:\a b=c" plain=1 --V=2 --名字=值 - -- --late)");
  EXPECT_TRUE(line.HasSwitch("fLAG"));
  EXPECT_EQ(line.GetSwitchValueNative("flag"), L"");
  EXPECT_EQ(line.GetSwitchValueASCII("v"), "2");
  EXPECT_EQ(line.GetSwitchValueASCII("path"), R"(C:\a b=c)");
  EXPECT_EQ(line.GetSwitchValueNative("名字"), L"值");
  EXPECT_EQ(line.GetSwitchValueASCII("名字"), "");
  for (const char* name : {"app.exe", "plain", "late", "", "-v"}) {
    EXPECT_FALSE(line.HasSwitch(name)) << name;
    EXPECT_EQ(line.GetSwitchValueNative(name), L"") << name;
  }
}

}  // namespace
}  // namespace qx
