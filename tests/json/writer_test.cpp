#include <gtest/gtest.h>
#include <json/json.h>

#include <bit>
#include <cmath>
#include <random>
#include <sstream>
#include <string>

#include "qxutil/json/json_quoting.h"
#include "qxutil/json/json_writer.h"
#include "qxutil/strings/utf_conversions.h"
#include "support/log_capture.h"
#include "trees.h"

namespace {

using namespace std::string_literals;
using qxtest::NewBinary;
using qxtest::OwnedValue;
using qxtest::Text;
using qxtest::Tree;
using enum qx::JSONWriter::Options;

TEST(JSONWriter, PrettyTextIndentsDictionariesButNotLists) {
  const auto root = Tree(R"({"a": [1, [], {"b": null}], "c": {}, "d": {"e": true}})");
  const std::string kExpected =
      "{\r\n"
      "   \"a\": [ 1, [  ], {\r\n"
      "      \"b\": null\r\n"
      "   } ],\r\n"
      "   \"c\": {\r\n"
      "\r\n"
      "   },\r\n"
      "   \"d\": {\r\n"
      "      \"e\": true\r\n"
      "   }\r\n"
      "}\r\n";
  EXPECT_EQ(Text(*root, kPrettyPrint), kExpected);
  std::ostringstream stream;
  stream << *root;
  EXPECT_EQ(stream.str(), kExpected);
}

TEST(JSONWriter, DoublesStayDoublesUnlessAskedOtherwise) {
  const struct {
    double number;
    const char *text, *as_integer;
  } kCases[] = {
      {1, "1.0", "1"},
      {-0.0, "-0.0", "0"},
      {0.5, "0.5", "0.5"},
      {-0.5, "-0.5", "-0.5"},
      {1e6, "1e+06", "1000000"},
      {1.5e-5, "1.5e-05", "1.5e-05"},
      {0x1p63, "9223372036854776000.0", "9223372036854776000.0"},
      {-0x1p63, "-9223372036854776000.0", "-9223372036854775808"},
  };
  for (const auto& row : kCases) {
    EXPECT_EQ(Text(qx::FundamentalValue(row.number)), row.text);
    EXPECT_EQ(Text(qx::FundamentalValue(row.number), kWholeDoublesAsIntegers), row.as_integer);
  }
}

TEST(JSONWriter, EscapesUnitsOrOnRequestTheBytesOfValues) {
  const auto root = Tree(R"({"é": "<\té😀"})");
  EXPECT_EQ(Text(*root), R"({"\u00E9":"\u003C\t\u00E9\uD83D\uDE00"})");
  EXPECT_EQ(Text(*root, kEscapeBytes),
            R"({"\u00E9":"\u003C\t\u00C3\u00A9\u00F0\u009F\u0098\u0080"})");
  EXPECT_EQ(Text(qx::StringValue("a\xE4\xB8z\xFF")), R"("a\uFFFDz\uFFFD")");
}

TEST(JSONWriter, EscapesLongTextWhateverItsAlignment) {
  for (size_t padding = 0; padding < 12; ++padding) {
    std::string text(padding, 'a'), escaped = text;
    for (int i = 0; i < 200; ++i) {
      text += "😀";
      escaped += R"(\uD83D\uDE00)";
    }
    EXPECT_EQ(Text(qx::StringValue(text)), '"' + escaped + '"');
  }
}

TEST(JSONWriter, EscapesTextThatGrowsSixfold) {
  const std::string controls(5000, '\x01');
  std::string escaped;
  for (size_t i = 0; i < controls.size(); ++i) escaped += R"(\u0001)";
  const auto root = Tree<qx::DictionaryValue>(R"({"a": [1], "b": {}})");
  root->SetString("a", controls);
  root->SetString("c", controls);
  EXPECT_EQ(Text(*root), R"({"a":")" + escaped + R"(","b":{},"c":")" + escaped + R"("})");
  EXPECT_EQ(Text(*root, kPrettyPrint), "{\r\n   \"a\": \"" + escaped +
                                           "\",\r\n   \"b\": {\r\n\r\n   },\r\n   \"c\": \"" +
                                           escaped + "\"\r\n}\r\n");
}

// A client's own kind of string, whose text lies elsewhere.
class Redirected : public qx::StringValue {
 public:
  Redirected() : StringValue("stored") {}
  bool GetAsString(std::string* out) const override {
    if (out) *out = "<shown>";
    return true;
  }
};

TEST(JSONWriter, ReadsStringsThroughTheirGetters) {
  qx::ListValue list;
  list.Append(new Redirected);
  list.AppendString("plain");
  EXPECT_EQ(Text(list), R"(["\u003Cshown\u003E","plain"])");
  const Redirected redirected;
  EXPECT_TRUE(OwnedValue(qx::Value::CreateStringValue("<shown>"))->Equals(&redirected));
}

// A client's own kind of string with wide text only, so that the narrow getter fails.
class WideOnly : public qx::Value {
 public:
  WideOnly() : Value(TYPE_STRING) {}
  bool GetAsString(qx::string16* out) const override {
    if (out) *out = L"wide";
    return true;
  }
};

TEST(JSONWriter, ReportsAFailingGetterOnceAndWritesNoText) {
  qx::ListValue list;
  list.Append(new WideOnly);
  qxtest::LogCapture log;
  for (const int options : {0, int{kPrettyPrint}}) {
    EXPECT_EQ(Text(list, options), Text(*Tree(R"([""])"), options));
    EXPECT_EQ(log.TakeMessages(), "Check failed: result. ");
  }
}

TEST(JSONWriter, LeavesBinaryValuesOutWithTheirKeysAndCommas) {
  const auto root = Tree<qx::DictionaryValue>(R"({"b": [1, 2], "d": {}})");
  qx::ListValue* list = nullptr;
  ASSERT_TRUE(root->GetList("b", &list));
  for (const size_t index : {2, 1, 0}) list->Insert(index, NewBinary());
  for (const char* path : {"a", "c", "d.x", "e"}) root->Set(path, NewBinary());
  const auto expected = Tree(R"({"b": [1, 2], "d": {}})");

  qxtest::LogCapture log;
  EXPECT_EQ(Text(*root, kOmitBinaryValues), Text(*expected));
  EXPECT_EQ(Text(*root, kOmitBinaryValues | kPrettyPrint), Text(*expected, kPrettyPrint));
  EXPECT_EQ(log.TakeMessages(), "");
  EXPECT_EQ(Text(*OwnedValue(NewBinary())), "");
  EXPECT_EQ(log.TakeMessages(), "Check failed: false. Cannot serialize binary value.");
  EXPECT_EQ(Text(*root), Text(*expected));
}

TEST(JsonDoubleQuote, AppendsPrintableASCII) {
  EXPECT_EQ(qx::GetDoubleQuotedJson("\b\t\n\v\f\r\"\\/<>& ~\x7F\x1F\xE4\0"s),
            R"("\b\t\n\u000B\f\r\"\\/\u003C\u003E& ~\u007F\u001F\u00E4\u0000")");
  // U+0141 and U+010A end in the bytes of 'A' and LF.
  EXPECT_EQ(qx::GetDoubleQuotedJson(L"a\x141\x10A\xD800"), R"("a\u0141\u010A\uD800")");
  EXPECT_EQ(qx::GetDoubleQuotedJson(""), R"("")");

  std::string output = "a\n";
  qx::JsonDoubleQuote(L"b", false, &output);
  qx::JsonDoubleQuote(output, true, &output);
  EXPECT_EQ(output, "a\nb\"a\\nb\"");
}

// Builds the same random tree for us and for jsoncpp.
class RandomTrees {
 public:
  OwnedValue Next(Json::Value& twin, int depth = 0) {
    enum Kind { kList, kDictionary, kNull, kBoolean, kInteger, kDouble, kString, kKindCount };
    constexpr int kMaxDepth = 5;
    switch (depth < kMaxDepth ? Below(kKindCount) : kNull + Below(kKindCount - kNull)) {
      case kList:
        return NextList(twin, depth);
      case kDictionary:
        return NextDictionary(twin, depth);
      case kBoolean:
        return Both<qx::FundamentalValue>(Below(2) == 0, twin);
      case kInteger:
        return Both<qx::FundamentalValue>(static_cast<int>(random_()) >> Below(32), twin);
      case kDouble:
        return Both<qx::FundamentalValue>(NextDouble(), twin);
      case kString:
        return Both<qx::StringValue>(NextText(), twin);
      default:
        twin = Json::nullValue;
        return OwnedValue(qx::Value::CreateNullValue());
    }
  }

 private:
  static constexpr int kMaxLength = 8;

  int Below(int limit) { return static_cast<int>(random_() % limit); }

  template <class Kind>
  static OwnedValue Both(auto content, Json::Value& twin) {
    twin = content;
    return std::make_unique<Kind>(content);
  }

  OwnedValue NextList(Json::Value& twin, int depth) {
    twin = Json::arrayValue;
    auto list = std::make_unique<qx::ListValue>();
    for (int i = 0, size = Below(kMaxLength); i < size; ++i) {
      list->Append(Next(twin[i], depth + 1).release());
    }
    return list;
  }

  OwnedValue NextDictionary(Json::Value& twin, int depth) {
    twin = Json::objectValue;
    auto dictionary = std::make_unique<qx::DictionaryValue>();
    for (int left = Below(kMaxLength); left > 0; --left) {
      const std::string key = NextText();
      dictionary->SetWithoutPathExpansion(key, Next(twin[key], depth + 1).release());
    }
    return dictionary;
  }

  double NextDouble() {
    const double any = std::bit_cast<double>(random_());
    return std::isnormal(any) && Below(2) == 0 ? any : (Below(2000) - 1000) / 8.0;
  }

  std::string NextText() {
    const std::wstring kRare[] = {L"é", L"中", L"😀"};
    std::wstring text;
    for (int left = Below(kMaxLength); left > 0; --left) {
      text += Below(4) == 0 ? kRare[Below(3)] : std::wstring(1, static_cast<wchar_t>(Below(0x80)));
    }
    return qx::WideToUTF8(text);
  }

  std::mt19937_64 random_{1};
};

TEST(JSONWriter, RandomTreesReadBackHereAndInJsoncpp) {
  RandomTrees trees;
  for (int i = 0; i < 500; ++i) {
    Json::Value twin;
    const OwnedValue root = trees.Next(twin);
    const std::string json = Text(*root, i % 2 == 0 ? 0 : kPrettyPrint);
    ASSERT_TRUE(Tree(json)->Equals(root.get())) << json;

    Json::Value theirs;
    std::istringstream(json) >> theirs;
    ASSERT_EQ(theirs, twin) << json;
    ASSERT_TRUE(Tree(twin.toStyledString())->Equals(root.get())) << twin;
  }
}

}  // namespace
