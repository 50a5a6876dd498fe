/*
 * Tests the serializers that read and write a value tree in a string and in a file. Load turns a
 * whole Deserialize call into one line of text, so each test can compare tree, code and message
 * together. Trees with a binary value, which JSON text cannot hold, are used to tell a refused
 * write from one that leaves such values out. The file tests share a fixture that gives each of
 * them a fresh folder and a path in it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "qxutil/base/scoped_handle.h"
#include "qxutil/base/windows.h"
#include "qxutil/json/json_file_value_serializer.h"
#include "qxutil/json/json_string_value_serializer.h"
#include "support/temp_folder.h"
#include "trees.h"

namespace {

using qxtest::NewBinary;
using qxtest::Outcome;
using qxtest::OwnedValue;
using qxtest::ReadBytes;
using qxtest::Tree;

// The text of the tree, if any, and whatever error was stored.
std::string Load(qx::ValueSerializer& serializer) {
  // Values that no successful read stores. Finding "-1 untouched" in the result proves that
  // Deserialize left both outputs alone.
  int code = -1;
  std::string message = "untouched";
  const std::string outcome = Outcome(serializer.Deserialize(&code, &message));
  return outcome + " " + std::to_string(code) + " " + message;
}

OwnedValue ListOfBinaryAndTwo() {
  auto list = Tree<qx::ListValue>("[2]");
  list->Insert(0, NewBinary());
  return list;
}

TEST(StringSerializer, WritesAndReadsTheCallersString) {
  std::string json = "[1,]";
  // The serializer works on the caller's string through this pointer, so a later Serialize
  // replaces what Load reads.
  JSONStringValueSerializer serializer(&json);
  EXPECT_EQ(Load(serializer), "failed 4 Line: 1, column: 4, Trailing comma not allowed.");
  serializer.set_allow_trailing_comma(true);
  EXPECT_EQ(Load(serializer), "[1] -1 untouched");

  EXPECT_TRUE(serializer.Serialize(*Tree("[1, 2]")));
  EXPECT_EQ(json, "[1,2]");
  serializer.set_pretty_print(true);
  EXPECT_TRUE(serializer.SerializeAndOmitBinaryValues(*ListOfBinaryAndTwo()));
  EXPECT_EQ(json, "[ 2 ]\r\n");
}

TEST(StringSerializer, RefusalLeavesTheStringAlone) {
  std::string json = "[1]";
  // The argument decides what is allowed: a pointer gives reading and writing, a string gives
  // reading alone, and a null pointer gives neither.
  JSONStringValueSerializer writable(&json), read_only(json), without_string(nullptr);
  EXPECT_FALSE(writable.Serialize(*ListOfBinaryAndTwo()));
  // With a binary root there is nothing left to write once it is omitted, so this is a refusal and
  // not an empty text.
  EXPECT_FALSE(writable.SerializeAndOmitBinaryValues(*OwnedValue(NewBinary())));
  EXPECT_FALSE(read_only.Serialize(*Tree("2")));
  EXPECT_FALSE(without_string.Serialize(*Tree("2")));
  EXPECT_EQ(Load(read_only), "[1] -1 untouched");
  EXPECT_EQ(Load(without_string), "failed -1 untouched");
}

class FileSerializer : public testing::Test {
 protected:
  static JSONFileValueSerializer At(const std::filesystem::path& path) {
    return JSONFileValueSerializer(qx::FilePath(path.wstring()));
  }

  qx::ScopedKernelHandle Open(DWORD sharing) const {
    return qx::ScopedKernelHandle(
        ::CreateFileW(file_.c_str(), GENERIC_READ, sharing, nullptr, OPEN_EXISTING, 0, nullptr));
  }

  // Must stay ahead of the path and the serializer, because members are initialized in this order
  // and each uses the one before it.
  const qxtest::TempFolder folder_;
  const std::filesystem::path file_ = folder_ / L"设置.json";
  JSONFileValueSerializer serializer_ = At(file_);
};

TEST_F(FileSerializer, ReplacesTheFileWithPrettyText) {
  EXPECT_TRUE(serializer_.Serialize(*Tree(R"({"a": 1})")));
  EXPECT_EQ(ReadBytes(file_), "{\r\n   \"a\": 1\r\n}\r\n");
  EXPECT_EQ(Load(serializer_), R"({"a":1} -1 untouched)");
  EXPECT_TRUE(serializer_.SerializeAndOmitBinaryValues(*ListOfBinaryAndTwo()));
  EXPECT_EQ(ReadBytes(file_), "[ 2 ]\r\n");
}

TEST_F(FileSerializer, ReportsWhatItCouldNotWrite) {
  qxtest::WriteBytes(file_, "kept");
  EXPECT_FALSE(serializer_.Serialize(*ListOfBinaryAndTwo()));
  EXPECT_FALSE(serializer_.SerializeAndOmitBinaryValues(*OwnedValue(NewBinary())));
  EXPECT_EQ(ReadBytes(file_), "kept");
  EXPECT_FALSE(At(folder_ / "missing" / "a.json").Serialize(*Tree("1")));
}

TEST_F(FileSerializer, SaysWhyItCouldNotRead) {
  EXPECT_EQ(Load(serializer_), "failed 1003 File doesn't exist.");
  EXPECT_FALSE(serializer_.Deserialize(nullptr, nullptr));
  JSONFileValueSerializer of_a_folder = At(folder_.path());
  EXPECT_EQ(Load(of_a_folder), "failed 1000 Access denied.");

  qxtest::WriteBytes(file_, "[\r\n1,]");
  {
    // Sharing nothing makes any other open fail while this handle lives. The block closes it
    // before the next Load, which has to reach the contents.
    const qx::ScopedKernelHandle exclusive = Open(/*sharing=*/0);
    EXPECT_EQ(Load(serializer_), "failed 1002 File locked.");
  }
  EXPECT_EQ(Load(serializer_), "failed 4 Line: 2, column: 4, Trailing comma not allowed.");
  serializer_.set_allow_trailing_comma(true);
  EXPECT_EQ(Load(serializer_), "[1] -1 untouched");

  EXPECT_STREQ(JSONFileValueSerializer::GetErrorMessageForCode(1001), "Can't read file.");
  EXPECT_STREQ(JSONFileValueSerializer::GetErrorMessageForCode(7), "");
}

}  // namespace
