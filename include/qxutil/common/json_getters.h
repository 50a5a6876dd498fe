#pragma once

// Reading members of a jsoncpp object without exceptions.
//
// What converts is up to jsoncpp. Booleans and numbers convert to every type that can hold them
// (fractions are cut off for the integers), texts only to text, arrays and objects to nothing.

#include <json/json.h>

#include <string>

#include "qxutil/base/export.h"

namespace fw::json_util {

/// Stores the member `key` in `out`. False, with `out` unchanged, if `object` is not an object, or
/// the member is missing, null or does not convert.
QX_API bool GetJsonDouble(const Json::Value& object, const std::string& key, double& out);
QX_API bool GetJsonInt(const Json::Value& object, const std::string& key, int& out);
QX_API bool GetJsonStr(const Json::Value& object, const std::string& key, std::string& out);
QX_API bool GetJsonStr(const Json::Value& object, const std::string& key, std::wstring& out);

/// The same for any 32-bit value, signed or not: -1 gives 0xFFFFFFFF.
QX_API bool GetJsonDword(const Json::Value& object, const std::string& key, unsigned long& out);

/// What the getter of the same type finds, or `fallback`.
QX_API double RetJsonDouble(const Json::Value& object, const std::string& key, double fallback);
QX_API unsigned long RetJsonDword(const Json::Value& object, const std::string& key,
                                  unsigned long fallback);
QX_API int RetJsonInt(const Json::Value& object, const std::string& key, int fallback);
QX_API std::string RetJsonStr(const Json::Value& object, const std::string& key,
                              const std::string& fallback);
QX_API std::wstring RetJsonStr(const Json::Value& object, const std::string& key,
                               const std::wstring& fallback);

/// Whether qx::JSONDocumentReader reads `text`: one array or object in UTF-8, without trailing
/// commas. "123" and "true" are not valid.
QX_API bool IsValidJsonString(const std::string& text);

}  // namespace fw::json_util
