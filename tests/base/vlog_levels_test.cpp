/*
 * Tests which verbose level applies to a source file, from matching a single pattern up to reading
 * the switches of a process. VlogLevels parses a default level and a list of patterns, writes the
 * default through a pointer to the minimum level, and looks files up in the list. The last test
 * needs a fresh process, because the list comes from the command line during set-up.
 */
#include "qxutil/base/vlog_levels.h"

#include <gtest/gtest.h>

#include <string>

#include "qxutil/base/logging.h"
#include "support/fresh_process.h"
#include "support/log_capture.h"

namespace qx::logging {
namespace {

TEST(VlogLevels, MatchesPatterns) {
  // Slash and backslash match each other, case counts, and a question mark needs exactly one
  // character. For "abcbd" against "a*b?" the star must be retried: stopping at the first b leaves
  // "cbd", too long for the question mark.
  const struct {
    const char *text, *pattern;
    bool matches;
  } kCases[] = {{"", "", true},        {"a", "", false},           {"", "**", true},
                {"", "?", false},      {"foo", "fo?", true},       {"fooo", "fo?", false},
                {"Foo", "foo", false}, {"a\\b/c", "a/b\\c", true}, {"a.b", "a/b", false},
                {"aab", "*ab", true},  {"abcbd", "a*b?", true},    {"abcb", "a*b?", false},
                {"*ab", "*b", true}};
  for (const auto& [text, pattern, matches] : kCases) {
    EXPECT_EQ(VlogPatternMatches(text, pattern), matches) << text << " against " << pattern;
  }
}

TEST(VlogLevels, ManyStarsDoNotHang) {
  std::string pattern;
  // Plain recursion would try a huge number of ways to spread 200 letters over 50 stars before
  // finding that the final b is missing.
  for (int i = 0; i < 50; ++i) pattern += "*a";
  EXPECT_FALSE(VlogPatternMatches(std::string(200, 'a'), pattern + "b"));
}

TEST(VlogLevels, TheFirstMatchingPatternDecides) {
  int min_level = 0;
  const VlogLevels levels("2", "foo*=1,foobar=4,net/*=5,*/net/*=6,worker.pool=7,bad=x", &min_level);
  EXPECT_EQ(min_level, -2);
  min_level = -3;
  const std::pair<const char*, int> kCases[] = {
      {"foobar.cpp", 1},        {R"(D:\src\net\socket.cpp)", 6}, {"foo/other.cpp", 3},
      {"a/worker.pool.cpp", 7}, {"worker.pool-inl.h", 7},        {"v1.0/bad", 0}};
  // foobar gets 1 because foo* is listed first. Patterns without a slash see the file name without
  // folder, extension and -inl; those with one see the whole path. The unreadable level x counts
  // as 0.
  for (const auto& [file, level] : kCases) EXPECT_EQ(levels.LevelForFile(file), level) << file;

  // A default that is not entirely a number leaves the minimum level as it was.
  VlogLevels("1x", "", &min_level);
  EXPECT_EQ(min_level, -3);
}

TEST(VlogLevels, ComeFromTheCommandLineAtSetUp) {
  if (!qxtest::InFreshProcess({.argument = "--vmodule=vlog_*_test=2"})) return;
  qxtest::LogCapture log;
  // Stays silent because the pattern list is not read until the set-up call below.
  VLOG(1) << "too early";
  BaseInitLoggingImpl_built_with_NDEBUG(L"", kLogToNeither, kLockWithinProcess, kAppendToOldFile,
                                        kDchecksOn);
  VLOG(2) << "two";
  VLOG(3) << "three";
  EXPECT_EQ(log.TakeMessages(), "two");
  // The length includes the terminating zero, as sizeof on a literal does; a length of 0 is
  // reported and gives level 0.
  EXPECT_EQ(GetVlogLevelHelper("other.cpp", sizeof("other.cpp")), 0);
  EXPECT_EQ(GetVlogLevelHelper("", 0), 0);
  EXPECT_EQ(log.TakeMessages(), "Check failed: N > 0U (0 vs. 0)");
}

}  // namespace
}  // namespace qx::logging
