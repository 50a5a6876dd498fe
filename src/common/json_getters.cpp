#include "qxutil/common/json_getters.h"

#include <exception>
#include <functional>
#include <memory>

#include "qxutil/json/json_document_reader.h"
#include "qxutil/strings/code_pages.h"

namespace fw::json_util {
namespace {

// `convert` throws for a value that it cannot convert, as jsoncpp's accessors do.
template <class T>
bool GetMember(const Json::Value& object, const std::string& key, T& out, auto convert) {
  if (!object.isObject()) return false;
  const Json::Value& member = object[key];
  if (member.isNull()) return false;
  try {
    out = std::invoke(convert, member);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

unsigned long AsDword(const Json::Value& value) {
  return value.asDouble() < 0 ? static_cast<unsigned long>(value.asInt()) : value.asUInt();
}

std::wstring AsWideString(const Json::Value& value) {
  return convert_util::UTF82Unicode(value.asString());
}

template <class T>
T MemberOr(bool (*get)(const Json::Value&, const std::string&, T&), const Json::Value& object,
           const std::string& key, T value) {
  get(object, key, value);
  return value;
}

}  // namespace

bool GetJsonDouble(const Json::Value& object, const std::string& key, double& out) {
  return GetMember(object, key, out, &Json::Value::asDouble);
}

bool GetJsonInt(const Json::Value& object, const std::string& key, int& out) {
  return GetMember(object, key, out, &Json::Value::asInt);
}

bool GetJsonStr(const Json::Value& object, const std::string& key, std::string& out) {
  return GetMember(object, key, out, &Json::Value::asString);
}

bool GetJsonStr(const Json::Value& object, const std::string& key, std::wstring& out) {
  return GetMember(object, key, out, AsWideString);
}

bool GetJsonDword(const Json::Value& object, const std::string& key, unsigned long& out) {
  return GetMember(object, key, out, AsDword);
}

double RetJsonDouble(const Json::Value& object, const std::string& key, double fallback) {
  return MemberOr(GetJsonDouble, object, key, fallback);
}

unsigned long RetJsonDword(const Json::Value& object, const std::string& key,
                           unsigned long fallback) {
  return MemberOr(GetJsonDword, object, key, fallback);
}

int RetJsonInt(const Json::Value& object, const std::string& key, int fallback) {
  return MemberOr(GetJsonInt, object, key, fallback);
}

std::string RetJsonStr(const Json::Value& object, const std::string& key,
                       const std::string& fallback) {
  return MemberOr<std::string>(GetJsonStr, object, key, fallback);
}

std::wstring RetJsonStr(const Json::Value& object, const std::string& key,
                        const std::wstring& fallback) {
  return MemberOr<std::wstring>(GetJsonStr, object, key, fallback);
}

bool IsValidJsonString(const std::string& text) {
  const std::unique_ptr<qx::Value> root(
      qx::JSONDocumentReader::Read(text, /*allow_trailing_comma=*/false));
  return root != nullptr;
}

}  // namespace fw::json_util
