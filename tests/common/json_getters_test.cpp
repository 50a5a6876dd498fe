#include "qxutil/common/json_getters.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace fw::json_util {
namespace {

using std::nullopt;

Json::Value Parse(const std::string& text) {
  Json::Value root;
  EXPECT_TRUE(Json::Reader().parse(text, root)) << text;
  return root;
}

template <class T>
std::optional<T> Get(bool (*get)(const Json::Value&, const std::string&, T&),
                     const Json::Value& object, const T& old) {
  T out = old;
  if (get(object, "key", out)) return out;
  EXPECT_EQ(out, old);
  return nullopt;
}

TEST(JsonGetters, ConvertWhatFits) {
  const struct {
    std::string member;
    std::optional<int> as_int;
    std::optional<unsigned long> as_dword;
    std::optional<double> as_double;
    std::optional<std::string> as_text;
  } rows[] = {
      {"5", 5, 5, 5, "5"},
      {"-1", -1, 0xFFFFFFFF, -1, "-1"},
      {"2.5", 2, 2, 2.5, "2.5"},
      {"4294967295", nullopt, 0xFFFFFFFF, 4294967295, "4294967295"},
      {"4294967296", nullopt, nullopt, 4294967296, "4294967296"},
      {"-2147483649", nullopt, nullopt, -2147483649, "-2147483649"},
      {"true", 1, 1, 1, "true"},
      {"\"5\"", nullopt, nullopt, nullopt, "5"},
      {"null", nullopt, nullopt, nullopt, nullopt},
      {"[]", nullopt, nullopt, nullopt, nullopt},
      {"{}", nullopt, nullopt, nullopt, nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.member);
    const Json::Value object = Parse("{\"key\":" + row.member + "}");
    EXPECT_EQ(Get(GetJsonInt, object, 7), row.as_int);
    EXPECT_EQ(Get(GetJsonDword, object, 7ul), row.as_dword);
    EXPECT_EQ(Get(GetJsonDouble, object, 7.0), row.as_double);
    EXPECT_EQ(Get<std::string>(GetJsonStr, object, "old"), row.as_text);
    EXPECT_EQ(RetJsonInt(object, "key", 7), row.as_int.value_or(7));
    EXPECT_EQ(RetJsonDword(object, "key", 7), row.as_dword.value_or(7));
    EXPECT_EQ(RetJsonDouble(object, "key", 7), row.as_double.value_or(7));
    EXPECT_EQ(RetJsonStr(object, "key", "none"), row.as_text.value_or("none"));
  }
  EXPECT_EQ(RetJsonStr(Parse(R"({"key":"中文"})"), "key", L""), L"中文");
}

TEST(JsonGetters, OnlyAnObjectHasMembers) {
  for (const char* text : {"{\"Key\":1}", "null", "[1]", "\"key\"", "1", "true"}) {
    EXPECT_EQ(Get(GetJsonInt, Parse(text), 7), nullopt) << text;
    EXPECT_EQ(RetJsonStr(Parse(text), "key", L"none"), L"none") << text;
  }
}

TEST(JsonGetters, ValidTextIsOneArrayOrObject) {
  for (const char* text : {"{\"a\":1}", "[1]", "\xEF\xBB\xBF{} "}) {
    EXPECT_TRUE(IsValidJsonString(text)) << text;
  }
  for (const char* text : {"", "123", "true", "{\"a\":1,}", "[] []", "[\"\xFF\"]"}) {
    EXPECT_FALSE(IsValidJsonString(text)) << text;
  }
}

}  // namespace
}  // namespace fw::json_util
