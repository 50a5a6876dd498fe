#include "qxutil/common/qx_option.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qx {
namespace {

using Words = std::vector<std::string>;

TEST(QXOption, SortsALineIntoOptionsAndWords) {
  QXOption options;
  options.decode("\t--a=1 --a=b=c  --debug in.txt -v -- --=v --q=\"x y\" ");
  EXPECT_EQ(options.getValue("a"), "b=c");
  EXPECT_EQ(options.getValue(""), "v");
  EXPECT_EQ(options.getValue("q"), "\"x");
  EXPECT_EQ(options.getValue("debug"), "");
  EXPECT_TRUE(options.hasParam("debug"));
  EXPECT_EQ(options.getValue("A"), "");
  EXPECT_FALSE(options.hasParam("A"));
  EXPECT_EQ(options.getSingle(), (Words{"in.txt", "-v", "--", "y\""}));
}

TEST(QXOption, DecodingAgainReplacesOptionsButAddsWords) {
  QXOption options;
  options.decode("--old first");
  Words arguments = {"program", "--name=a b", "second word"};
  char* argv[] = {arguments[0].data(), arguments[1].data(), arguments[2].data()};
  options.decode(3, argv);
  EXPECT_FALSE(options.hasParam("old"));
  EXPECT_EQ(options.getValue("name"), "a b");

  options.decode(nullptr);
  EXPECT_FALSE(options.hasParam("name"));
  EXPECT_EQ(options.getSingle(), (Words{"first", "second word"}));
}

}  // namespace
}  // namespace qx
