// Text that the check of narrow text refuses, but that a tree holds all the same: noncharacters
// that a sender escapes or a client stores as wide text, and the older reader's raw bytes.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "qxutil/json/json_document_reader.h"
#include "qxutil/json/json_reader.h"
#include "qxutil/strings/utf_conversions.h"
#include "support/log_capture.h"
#include "trees.h"

namespace {

using namespace std::string_literals;
using qx::DictionaryValue;
using qx::JSONDocumentReader;
using qx::JSONReader;
using qx::ListValue;
using qx::Value;
using qxtest::OwnedValue;
using qxtest::Text;

// These two differ in how they store \x80: the newer reader keeps a code point as UTF-8, the older
// one keeps the bare byte.
OwnedValue ReadNewer(const std::string& json) { return OwnedValue(JSONReader::Read(json)); }
OwnedValue ReadOlder(const std::string& json) {
  return OwnedValue(JSONDocumentReader::Read(json, false));
}

// Every operation that meets the tree's text, each of which must accept it without a report, and
// agree with the others on what it is.
void ExpectEveryOperationAccepts(const Value& tree, const std::string& written, bool round_trips,
                                 qxtest::LogCapture& log) {
  // Equality is asked in both directions, since each side could treat the same text differently.
  const OwnedValue copy(tree.DeepCopy());
  EXPECT_TRUE(tree.Equals(copy.get()) && copy->Equals(&tree));
  EXPECT_EQ(log.TakeMessages(), "") << "copied";

  DictionaryValue merged, wrapped;
  wrapped.SetWithoutPathExpansion("v", tree.DeepCopy());
  // The first round adds the entries to an empty dictionary and the second meets keys that are
  // already there, so both branches of a merge see the text.
  for (int times = 0; times < 2; ++times) merged.MergeDictionary(&wrapped);
  EXPECT_TRUE(merged.Equals(&wrapped));
  if (const DictionaryValue * dictionary; tree.GetAsDictionary(&dictionary)) {
    DictionaryValue into;
    for (int times = 0; times < 2; ++times) into.MergeDictionary(dictionary);
    EXPECT_TRUE(into.Equals(dictionary));
  }
  EXPECT_EQ(log.TakeMessages(), "") << "merged";

  if (const DictionaryValue * dictionary; tree.GetAsDictionary(&dictionary)) {
    const std::unique_ptr<DictionaryValue> emptied(dictionary->DeepCopy());
    for (DictionaryValue::Iterator entry(*dictionary); entry.HasNext(); entry.Advance()) {
      const Value* found = nullptr;
      EXPECT_TRUE(dictionary->HasKey(entry.key()));
      EXPECT_TRUE(dictionary->GetWithoutPathExpansion(entry.key(), &found));
      // Compares addresses: the lookup must give the very entry that the iterator stands on, not
      // one that happens to be equal.
      EXPECT_EQ(found, &entry.value());
      // Get would split such a key at the dot and look for a nested entry instead.
      if (entry.key().find('.') == entry.key().npos) {
        EXPECT_TRUE(dictionary->Get(entry.key(), &found));
      }
      EXPECT_TRUE(emptied->RemoveWithoutPathExpansion(entry.key(), nullptr));
    }
    EXPECT_TRUE(emptied->empty());
  }
  if (const ListValue * list; tree.GetAsList(&list)) {
    // Find stops at the first equal element, so this holds only while no list in the table has two
    // equal elements.
    for (const Value* element : *list) EXPECT_EQ(*list->Find(*element), element);
    // Works on a copy, since the loop below removes each first element by value until none is left
    // and the caller's tree is const.
    const std::unique_ptr<ListValue> emptied(list->DeepCopy());
    while (!emptied->empty()) EXPECT_TRUE(emptied->Remove(**emptied->begin(), nullptr));
  }
  EXPECT_EQ(log.TakeMessages(), "") << "found";

  EXPECT_EQ(Text(tree), written);
  EXPECT_EQ(Text(*copy), written);
  EXPECT_EQ(Text(merged), R"({"v":)" + written + "}");
  EXPECT_EQ(log.TakeMessages(), "") << "written";

  const OwnedValue newer = ReadNewer(written);
  ASSERT_TRUE(newer);
  EXPECT_EQ(Text(*newer), written);
  // Text that was written with replacements reads back as a different tree, though one whose text
  // is the same.
  EXPECT_EQ(newer->Equals(&tree), round_trips);
  // The older reader refuses a root that is neither a list nor a dictionary, such as the row with
  // a bare string, so its tree is compared only when there is one.
  if (const OwnedValue older = ReadOlder(written)) {
    EXPECT_TRUE(older->Equals(newer.get()));
  }
  EXPECT_EQ(log.TakeMessages(), "") << "read back";
}

TEST(StoredText, EveryOperationAcceptsWhatAReaderOrAWideSetterStored) {
  // How the writer escapes it: one escape a UTF-16 unit, and U+FFFD for a byte that is not UTF-8.
  const struct {
    const char* name;
    // A function and not a finished tree, so that each tree is made inside the loop, while the log
    // is being captured and the row's name is in scope.
    std::function<OwnedValue()> make;
    std::string written;
    bool round_trips = true;
  } kCases[] = {
      {"escaped U+FFFE", [] { return ReadNewer(R"(["\uFFFE"])"); }, R"(["\uFFFE"])"},
      {"escaped U+FFFF", [] { return ReadNewer(R"(["\uffff"])"); }, R"(["\uFFFF"])"},
      {"escaped U+FDD0 and U+FDEF", [] { return ReadNewer(R"(["\uFDD0\uFDEF"])"); },
       R"(["\uFDD0\uFDEF"])"},
      {"escaped U+1FFFE and U+10FFFF", [] { return ReadNewer(R"(["\uD83F\uDFFE\uDBFF\uDFFF"])"); },
       R"(["\uD83F\uDFFE\uDBFF\uDFFF"])"},
      {"escaped in a key", [] { return ReadNewer(R"({"\uFDD0": {"\uFFFE": "\uFFFF"}})"); },
       R"({"\uFDD0":{"\uFFFE":"\uFFFF"}})"},
      {"escaped as the root", [] { return ReadNewer(R"("a\uFFFE")"); }, R"("a\uFFFE")"},
      {"older reader, escaped U+FFFE", [] { return ReadOlder(R"(["\uFFFE"])"); }, R"(["\uFFFE"])"},
      {"older reader, escaped in a key", [] { return ReadOlder(R"({"\uFDEF": ["\uFDD0"]})"); },
       R"({"\uFDEF":["\uFDD0"]})"},
      {"older reader, \\x80", [] { return ReadOlder(R"(["\x80"])"); }, R"(["\uFFFD"])", false},
      {"older reader, \\xFF in a key", [] { return ReadOlder(R"({"\xFF": "\x80", "a": 1})"); },
       R"({"a":1,"\uFFFD":"\uFFFD"})", false},
      {"older reader, raw bytes after a NUL", [] { return ReadOlder("[\"\0\xEF\xBF\xBE\xFF\"]"s); },
       R"(["\u0000\uFFFE\uFFFD"])", false},
      {"wide setters of a list",
       [] {
         auto list = std::make_unique<ListValue>();
         list->AppendString(std::wstring(L"\uFFFE"));
         list->AppendStrings(std::vector<std::wstring>{L"\uFDD0", L"\U0010FFFF"});
         list->Append(Value::CreateStringValue(std::wstring(L"\uFFFF")));
         list->Append(new qx::StringValue(std::wstring(L"\uFDEF")));
         return list;
       },
       R"(["\uFFFE","\uFDD0","\uDBFF\uDFFF","\uFFFF","\uFDEF"])"},
      {"wide setters of a dictionary, and a key from wide text",
       [] {
         auto dictionary = std::make_unique<DictionaryValue>();
         // This dot opens a nested dictionary, while the one in the next call stays part of the
         // key; the expected text shows both.
         dictionary->SetString("a.b", std::wstring(L"\uFFFE"));
         dictionary->SetStringWithoutPathExpansion("c.d", std::wstring(L"\uFDD0"));
         dictionary->SetWithoutPathExpansion(qx::UTF16ToUTF8(L"\uFFFF"),
                                             Value::CreateStringValue(std::wstring(L"\uFDEF")));
         return dictionary;
       },
       R"({"a":{"b":"\uFFFE"},"c.d":"\uFDD0","\uFFFF":"\uFDEF"})"},
  };
  qxtest::LogCapture log;
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.name);
    const OwnedValue tree = row.make();
    // Stops the test on null, because the next steps dereference the tree.
    ASSERT_TRUE(tree);
    EXPECT_EQ(log.TakeMessages(), "") << "made";
    ExpectEveryOperationAccepts(*tree, row.written, row.round_trips, log);
  }
}

TEST(StoredText, ReadersStillRefuseRawNoncharactersWithoutAReport) {
  // The raw UTF-8 of U+FFFE, U+FDD0 and U+10FFFF. The same characters are accepted when escaped,
  // so the refusal comes from the check of the input bytes, not from what a tree can hold.
  const std::string kCases[] = {
      "[\"\xEF\xBF\xBE\"]",
      "[\"a\xEF\xB7\x90\"]",
      "{\"\xF4\x8F\xBF\xBF\": 1}",
  };
  qxtest::LogCapture log;
  for (const std::string& json : kCases) {
    SCOPED_TRACE(json);
    int code = JSONReader::kNoError;
    EXPECT_EQ(JSONReader::ReadAndReturnError(json, 0, &code, nullptr), nullptr);
    EXPECT_EQ(code, JSONReader::kErrorUnsupportedEncoding);
    EXPECT_EQ(ReadOlder(json), nullptr);
    // Bad input is an ordinary failure and must not show up as a failed check in the log.
    EXPECT_EQ(log.TakeMessages(), "");
  }
}

}  // namespace
