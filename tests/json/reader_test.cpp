/*
 * Runs the two JSON readers over the same texts, first where they must agree, then where they
 * differ, and last over mutations of good samples. Results are compared as the text that the
 * writer makes of the tree, so each expected string is in the writer's form: no spaces, sorted
 * keys, and doubles with a decimal point. Outcome and OnlyString delete the tree they are given,
 * which is why most tests can pass a reader's raw result straight in. The error tests look at
 * JSONReader alone, since the older reader reports nothing but a null result.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "qxutil/json/json_document_reader.h"
#include "qxutil/json/json_reader.h"
#include "support/log_capture.h"
#include "support/mutation.h"
#include "trees.h"

namespace {

using namespace std::literals;
using qx::JSONDocumentReader;
using qx::JSONReader;
using qxtest::Outcome;
using qxtest::OwnedValue;
using enum JSONReader::JsonParseError;

// Nested(2, "1") is "[[1]]", so the lists alone give the depth and the core lies one level deeper.
std::string Nested(size_t depth, std::string_view core = "") {
  return std::string(depth, '[').append(core).append(depth, ']');
}

// The bytes of the only element of a reader's result.
std::string OnlyString(qx::Value* result) {
  const OwnedValue root(result);
  std::string text = "failed";
  // The text stays "failed" when there is no tree, when the root is no list, or when its first
  // element is not a string.
  if (const qx::ListValue * list; root && root->GetAsList(&list)) list->GetString(0, &text);
  return text;
}

// Integers that do not fit 32 bits become doubles: 2147483647 stays as it is, while 2147483648 is
// written back as 2147483648.0. A repeated key keeps its last value. A line comment ends at a lone
// \r as well as at \n, so in the row with nested comment signs the 2 after \r is still read.
TEST(Readers, ReadTheSameCommonLanguage) {
  const std::pair<std::string, std::string> kCases[] = {
      {" \t\r\n{ \"a\" : [ true , false , null ] } \n", R"({"a":[true,false,null]})"},
      {"\xEF\xBB\xBF{}", "{}"},
      {"[0,-0,-2147483648,2147483647]", "[0,0,-2147483648,2147483647]"},
      {"[2147483648,-2147483649,1.0,1e2,-0.0]", "[2147483648.0,-2147483649.0,1.0,100.0,-0.0]"},
      {"[1.25E+01,25e-2,0e999]", "[12.5,0.25,0.0]"},
      {R"({"a":1,"b":2,"a":[3]})", R"({"a":[3],"b":2})"},
      {R"({"a\u0000":1,"a":2})", R"({"a":2,"a\u0000":1})"},
      {R"({"k\n":{"l\t":"v\r"}})", R"({"k\n":{"l\t":"v\r"}})"},
      {"/*/ */[1 /* c **/, // ]\r2//\n]// end", "[1,2]"},
      {"[]/* open", "[]"},
      {R"(["/* no */ // comment"])", R"(["/* no */ // comment"])"},
  };
  for (const auto& [json, expected] : kCases) {
    EXPECT_EQ(Outcome(JSONReader::Read(json)), expected) << json;
    EXPECT_EQ(Outcome(JSONDocumentReader::Read(json, false)), expected) << json;
  }
}

TEST(Readers, DecodeStrings) {
  const std::pair<std::string, std::string> kCases[] = {
      {R"(\"\\\/\b\f\n\r\t\v)", "\"\\/\b\f\n\r\t\v"},
      {R"(a\u0041b\u00e9\u4E2D)", "aAbé中"},
      {R"(\uD83D\uDE00)", "\xF0\x9F\x98\x80"},
      {R"(a\u0000\x00b)", "a\0\0b"s},
      {R"(\x41\x0A1)", "A\n1"},
      {"中\\n文", "中\n文"},
      {"\t\n\0\x7F"s, "\t\n\0\x7F"s},
  };
  for (const auto& [escaped, expected] : kCases) {
    // The escapes are still unread text here. \x takes exactly two digits, so \x0A1 is a line feed
    // followed by the character 1.
    const std::string json = "[\"" + escaped + "\"]";
    EXPECT_EQ(OnlyString(JSONReader::Read(json)), expected) << json;
    EXPECT_EQ(OnlyString(JSONDocumentReader::Read(json, false)), expected) << json;
  }
  // The raw literal hands over a backslash, not the byte E9. The newer reader takes \xE9 as the
  // code point U+00E9 and stores two bytes of UTF-8; the older one stores the single byte.
  EXPECT_EQ(OnlyString(JSONReader::Read(R"(["\xE9"])")), "\xC3\xA9");
  EXPECT_EQ(OnlyString(JSONDocumentReader::Read(R"(["\xE9"])", false)), "\xE9");
}

// Puts an escape or a bad byte at each offset from 0 to 17 in a string, so that a reader which
// skips over plain text in larger steps cannot miss one at a boundary.
TEST(Readers, FindEscapesAndFlawsAfterAnyRunOfText) {
  for (size_t length = 0; length < 18; ++length) {
    // Both runs have the same number of bytes. For length 8 this one is two letters and two
    // characters of three bytes each.
    std::string chinese(length % 3, 'a');
    for (size_t i = 0; i < length / 3; ++i) chinese += "中";
    for (const std::string& run : {std::string(length, 'a'), chinese}) {
      EXPECT_EQ(OnlyString(JSONReader::Read("[\"" + run + R"(\"b"])")), run + "\"b") << run;
      // The first flaw cannot occur in UTF-8 at all. The second is a three-byte character that the
      // closing quote cuts off after two bytes.
      for (const char* flaw : {"\xFF", "\xE4\xB8"}) {
        int code = kNoError;
        const std::string json = "[\"" + run + flaw + "\"]";
        EXPECT_EQ(JSONReader::ReadAndReturnError(json, 0, &code, nullptr), nullptr) << json;
        EXPECT_EQ(code, kErrorUnsupportedEncoding) << json;
      }
    }
  }
}

TEST(Readers, AllowOneTrailingCommaOnRequest) {
  const std::pair<std::string, std::string> kCases[] = {
      {"[1, /**/ ]", "[1]"}, {R"({"a":1,})", R"({"a":1})"},
      {"[1,,]", "failed"},   {"[,]", "failed"},
      {"{,}", "failed"},     {"[1,}", "failed"},
  };
  for (const auto& [json, expected] : kCases) {
    EXPECT_EQ(Outcome(JSONReader::Read(json, qx::kJsonAllowTrailingComma)), expected) << json;
    EXPECT_EQ(Outcome(JSONDocumentReader::Read(json, true)), expected) << json;
    // Turns on every option bit but the one for trailing commas, which shows that no other bit
    // lets the comma through.
    EXPECT_EQ(Outcome(JSONReader::Read(json, ~qx::kJsonAllowTrailingComma)), "failed") << json;
    EXPECT_EQ(Outcome(JSONDocumentReader::Read(json, false)), "failed") << json;
  }
}

TEST(Readers, DifferInWhatTheyAccept) {
  // The newer reader allows 99 open lists and does not count a plain value inside them. The older
  // one allows 100, but a number inside the hundredth is too deep. Two siblings of 98 lists pass
  // in both, so depth must go down again when a list closes. A NUL after the root ends the text
  // for the older reader, and inside a string it lets an \xFF after it through.
  const struct {
    std::string json;
    bool reader, document_reader;
  } kCases[] = {
      {"1", true, false},
      {"\"a\"", true, false},
      {"null", true, false},
      {"[1]\0\xFF junk"s, false, true},
      {"[1,\0 2]"s, false, false},
      {"[\"\0\xFF\"]"s, false, true},
      {"[/* \xFF */]", true, false},
      {"[\"\xFF\"]", false, false},
      {Nested(99, "1"), true, true},
      {Nested(100), false, true},
      {Nested(99, "{}"), false, true},
      {Nested(100, "1"), false, false},
      {Nested(101), false, false},
      {"[" + Nested(98) + "," + Nested(98) + "]", true, true},
      {std::string(1 << 20, '['), false, false},
  };
  for (const auto& [json, reader, document_reader] : kCases) {
    // Cuts the text short so that a failure does not print the row of a million brackets.
    SCOPED_TRACE(json.substr(0, 300));
    EXPECT_EQ(OwnedValue(JSONReader::Read(json)) != nullptr, reader);
    EXPECT_EQ(OwnedValue(JSONDocumentReader::Read(json, false)) != nullptr, document_reader);
  }
}

TEST(JSONReader, NamesTheErrorAndItsPlace) {
  const struct {
    std::string json;
    JSONReader::JsonParseError code;
    int column;
    int line = 1;
  } kCases[] = {
      // Structure
      {"", kErrorUnexpectedToken, 1},
      {"\xEF\xBB\xBF", kErrorUnexpectedToken, 4},
      {"[1,,2]", kErrorUnexpectedToken, 4},
      {"[/", kErrorUnexpectedToken, 2},
      {R"({"a":})", kErrorUnexpectedToken, 6},
      {"[] x", kErrorUnexpectedDataAfterRoot, 4},
      {"nullx", kErrorUnexpectedDataAfterRoot, 5},
      {"[1,]", kErrorTrailingComma, 4},
      {R"({"a":1, })", kErrorTrailingComma, 9},
      {"{1:2}", kErrorUnquotedDictionaryKey, 2},
      {"{", kErrorUnquotedDictionaryKey, 2},
      {R"({"a" 1})", kErrorSyntax, 6},
      {R"({"a":true "b":1})", kErrorSyntax, 10},
      {R"({"a":1 "b":1})", kErrorSyntax, 8},
      {R"({"a":1])", kErrorSyntax, 6},
      {"[true 2]", kErrorSyntax, 7},
      {"[1", kErrorSyntax, 3},
      {"[tru", kErrorSyntax, 2},
      {std::string(1 << 20, '['), kErrorTooMuchNesting, 100},
      // Numbers
      {"1 2", kErrorSyntax, 3},
      {"-", kErrorSyntax, 2},
      {"-012", kErrorSyntax, 5},
      {"1.", kErrorSyntax, 3},
      {"1e+", kErrorSyntax, 4},
      {".5", kErrorUnexpectedToken, 1},
      {"[1e999\n]", kErrorSyntax, 2},
      {"[-1e-400]", kErrorSyntax, 2},
      // Strings
      {"\"", kErrorSyntax, 1},
      {"\"abc", kErrorSyntax, 5},
      {R"("a\n)", kErrorSyntax, 5},
      {"\"\x80\"", kErrorUnsupportedEncoding, 3},
      {"\"\xE4\xB8", kErrorUnsupportedEncoding, 4},
      {"\"\xE4\xB8\"", kErrorUnsupportedEncoding, 4},
      {"\"\xE0\x9F\xBF\"", kErrorUnsupportedEncoding, 5},
      {"\"\xED\xA0\x80\"", kErrorUnsupportedEncoding, 5},
      {"\"\\n\xEF\xBF\xBF\"", kErrorUnsupportedEncoding, 7},
      // Escapes
      {R"("\q")", kErrorInvalidEscape, 3},
      {R"("\)", kErrorInvalidEscape, 3},
      {R"("\x)", kErrorInvalidEscape, 4},
      {R"("\x4)", kErrorInvalidEscape, 3},
      {R"("\u004)", kErrorInvalidEscape, 3},
      {R"("\u+041")", kErrorInvalidEscape, 3},
      {R"("\uDE00\uDE00")", kErrorInvalidEscape, 6},
      {R"("\uD83D\uDE)", kErrorInvalidEscape, 6},
      {R"("\uD83Dabcdef")", kErrorInvalidEscape, 7},
      {R"("\uD83D\nabcd")", kErrorInvalidEscape, 8},
      {R"("\uD83D\uDE0)", kErrorInvalidEscape, 9},
      {R"("\uD83D\u0041")", kErrorInvalidEscape, 12},
      // Lines
      {"[]\nx", kErrorUnexpectedDataAfterRoot, 2, 2},
      {"[]\r\nx", kErrorUnexpectedDataAfterRoot, 2, 2},
      {"[]\n\r\r\n x", kErrorUnexpectedDataAfterRoot, 3, 4},
      {"[1 // c\r\n,x]", kErrorUnexpectedToken, 3, 2},
      {"[\"\n\"/*\n*/x]", kErrorSyntax, 10},
  };
  qxtest::GuardedBuffer buffer;
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.json.substr(0, 300));
    int code = 0;
    std::string message;
    // A failed read returns null, so there is no tree to delete here.
    EXPECT_FALSE(JSONReader::ReadAndReturnError(buffer.Place(row.json), 0, &code, &message));
    EXPECT_EQ(code, row.code);
    EXPECT_EQ(message, "Line: " + std::to_string(row.line) +
                           ", column: " + std::to_string(row.column) + ", " +
                           JSONReader::ErrorCodeToString(row.code));
    EXPECT_EQ(Outcome(JSONDocumentReader::Read(row.json, false)), "failed");
  }
}

TEST(JSONReader, EachCodeHasItsText) {
  const char* const kTexts[] = {"",
                                "Invalid escape sequence.",
                                "Syntax error.",
                                "Unexpected token.",
                                "Trailing comma not allowed.",
                                "Too much nesting.",
                                "Unexpected data after root element.",
                                "Unsupported encoding. JSON must be UTF-8.",
                                "Dictionary keys must be quoted.",
                                ""};
  // The numeric value of each code is its index in the table; 0 and 9 yield an empty text.
  for (int code = 0; code < std::ssize(kTexts); ++code) {
    EXPECT_EQ(JSONReader::ErrorCodeToString(JSONReader::JsonParseError{code}), kTexts[code]);
  }
  EXPECT_STREQ(JSONReader::kSyntaxError, kTexts[kErrorSyntax]);
}

TEST(JSONReader, ObjectDescribesItsLatestRead) {
  JSONReader reader(qx::kJsonAllowTrailingComma);
  EXPECT_EQ(Outcome(reader.ReadToValue("\n[[x")), "failed");
  EXPECT_EQ(reader.error_code(), kErrorUnexpectedToken);
  EXPECT_EQ(reader.GetErrorMessage(), "Line: 2, column: 4, Unexpected token.");
  EXPECT_EQ(Outcome(reader.ReadToValue("[1,]")), "[1]");
  EXPECT_EQ(reader.error_code(), kNoError);
  EXPECT_EQ(reader.GetErrorMessage(), "");
}

// Starting points for both mutation tests. They hold comments, a trailing comma, a byte order
// mark, escapes and a surrogate pair, and the last one sits at the newer reader's depth limit,
// where a single added bracket crosses it.
const std::vector<std::string> kSamples = {
    R"({"a": [1, -2.5e+3, true, false, null], "b": {"c": "d", "": []}})",
    "\xEF\xBB\xBF[ /* one */ 2147483648, // two\r\n\"中文\", ]",
    R"(["\"\\\/\b\f\n\r\t\v", "\x41\u4E2D\uD83D\uDE00"])",
    Nested(99, "0.5"),
};

TEST(JSONReader, MutatedTextGivesATreeOrAnError) {
  // Nothing that a sender writes is a mistake of the library's own, which is what a DCHECK reports.
  qxtest::LogCapture log;
  qxtest::ForEachMutation(kSamples, [&log](std::string_view json) {
    int code = kNoError;
    std::string message;
    qx::Value* const root =
        JSONReader::ReadAndReturnError(json, qx::kJsonAllowTrailingComma, &code, &message);
    // Code, message and tree must tell the same story: either an error with a place, or a tree
    // with neither.
    EXPECT_EQ(code == kNoError, root != nullptr);
    EXPECT_EQ(message.starts_with("Line: "), root == nullptr);
    if (root) {
      const OwnedValue copy(root->DeepCopy());
      EXPECT_TRUE(copy->Equals(root));
      // Outcome deletes the root, so the comparison with the copy has to come first and nothing
      // below may use it.
      const std::string written = Outcome(root);
      // The writer's text must read back to the same text without any option, even when the
      // mutated input needed the trailing comma.
      EXPECT_EQ(Outcome(JSONReader::Read(written)), written);
    }
    EXPECT_EQ(log.TakeMessages(), "");
  });
}

TEST(JSONDocumentReader, MutatedTextGivesATreeOrNothing) {
  qxtest::LogCapture log;
  qxtest::ForEachMutation(kSamples, [&log](std::string_view json) {
    const OwnedValue root(JSONDocumentReader::Read(std::string(json), true));
    if (root) {
      const OwnedValue copy(root->DeepCopy());
      EXPECT_TRUE(copy->Equals(root.get()));
      // Text leaves the tree alone, unlike Outcome, because the smart pointer still owns it here.
      const std::string written = qxtest::Text(*root);
      EXPECT_EQ(Outcome(JSONDocumentReader::Read(written, false)), written);
    }
    EXPECT_EQ(log.TakeMessages(), "");
  });
}

}  // namespace
