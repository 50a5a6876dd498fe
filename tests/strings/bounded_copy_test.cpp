#include "qxutil/strings/bounded_copy.h"

#include <gtest/gtest.h>

#include "qxutil/strings/character_set.h"
#include "support/mutation.h"

namespace qx {
namespace {

using namespace std::literals;

TEST(BoundedCopy, TerminatesAndReturnsTheSourceLength) {
  char narrow[] = "....";
  EXPECT_EQ(strlcpy(narrow, "hello", 0), 5u);
  EXPECT_STREQ(narrow, "....");
  EXPECT_EQ(strlcpy(narrow, "hello", 3), 5u);
  EXPECT_EQ(std::string(narrow, 4), "he\0."s);

  wchar_t wide[] = L"....";
  EXPECT_EQ(wcslcpy(wide, L"ab", 3), 2u);
  EXPECT_EQ(std::wstring(wide, 4), L"ab\0."s);
  McpyStr_s(wide, 3, L"xyz", 3);
  EXPECT_EQ(std::wstring(wide, 4), L"xy\0."s);
  McpyStr_s(wide, 3, L"abc", -1);
  EXPECT_EQ(std::wstring(wide, 4), L"\0y\0."s);
}

TEST(BoundedCopy, NeverCutsADoubleByteCharacter) {
  const struct {
    const char* source;
    int length, size;
    std::string written;
  } kCases[] = {
      {"hello", 5, 6, "hello\0"s},
      {"hello", 5, 5, "hell\0"s},
      {"hello", 2, 6, "he\0"s},
      {"\xD6\xD0\xB9\xFAxy", 6, 4, "\xD6\xD0\0"s},
      {"x\xD6\xD0\xB9\xFA", 5, 4, "x\xD6\xD0\0"s},
      {"x\xC8\x41y", 4, 3, "x\0"s},  // The trail byte looks like ASCII.
      {"\xD6\xD0", 2, 2, "\0"s},
      {"hello", -1, 6, "\0"s},
      {"hello", 5, 0, ""},
      {"hello", -9, -1, ""},
      {nullptr, 5, 6, ""},
  };
  for (const auto& c : kCases) {
    std::string buffer(8, '.');
    fw::convert_util::McpyStr_s(buffer.data(), c.size, c.source, c.length);
    EXPECT_EQ(buffer, c.written + std::string(8 - c.written.size(), '.')) << "row " << &c - kCases;
  }
  McpyStr_s(nullptr, 6, "hello", 5);
}

TEST(TruncateUTF8, EndsAtTheLastValidCharacter) {
  const struct {
    std::string input;
    size_t size;
    std::string output;
  } kCases[] = {
      {"a中", 3, "a"},        {"a中", 4, "a中"},
      {"a中", 0, ""},         {"\U0001F600", 3, ""},
      {"a\uFFFE", 4, "a"},    {"a\xFF\x80", 3, "a"},
      {"\xFFxy", 2, "\xFFx"}, {"a\xE4\xB8", 4, "a\xE4\xB8"},
  };
  for (const auto& c : kCases) {
    std::string text = c.input;
    TruncateUTF8ToByteSize(text, c.size, &text);
    EXPECT_EQ(text, c.output) << "row " << &c - kCases;
  }
}

TEST(TruncateUTF8, MutatedTextGivesAPrefixThatStaysValid) {
  qxtest::ForEachMutation({"aé中\U0001F600z中文"}, [](std::string_view bytes) {
    const std::string input(bytes);
    const size_t size = input.size() / 2;
    std::string output;
    TruncateUTF8ToByteSize(input, size, &output);
    EXPECT_LE(output.size(), size);
    EXPECT_TRUE(input.starts_with(output));
    EXPECT_TRUE(!IsStringUTF8(input) || IsStringUTF8(output));
  });
}

}  // namespace
}  // namespace qx
