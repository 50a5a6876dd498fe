/*
 * Saves a value tree to a file as pretty-printed JSON and loads it again, leaving the conversion
 * to JSONStringValueSerializer. Loading can fail at the file or at the text, and both report
 * through the same two arguments. The caller owns the tree that Deserialize returns.
 */
#include "qxutil/json/json_file_value_serializer.h"

#include <utility>

#include "qxutil/base/logging.h"
#include "qxutil/base/windows.h"
#include "qxutil/files/file_util.h"
#include "qxutil/json/json_string_value_serializer.h"

const char* const JSONFileValueSerializer::kAccessDenied = "Access denied.";
const char* const JSONFileValueSerializer::kCannotReadFile = "Can't read file.";
const char* const JSONFileValueSerializer::kFileLocked = "File locked.";
const char* const JSONFileValueSerializer::kNoSuchFile = "File doesn't exist.";

const char* JSONFileValueSerializer::GetErrorMessageForCode(int code) {
  switch (code) {
    case kNoError:
      return "";
    case kErrorAccessDenied:
      return kAccessDenied;
    case kErrorCannotReadFile:
      return kCannotReadFile;
    case kErrorFileLocked:
      return kFileLocked;
    case kErrorNoSuchFile:
      return kNoSuchFile;
    default:
      NOTREACHED();
      return "";
  }
}

JSONFileValueSerializer::JSONFileValueSerializer(const qx::FilePath& path)
    : json_file_path_(path) {}

bool JSONFileValueSerializer::Serialize(const qx::Value& root) {
  return SerializeInternal(root, /*omit_binary_values=*/false);
}

bool JSONFileValueSerializer::SerializeAndOmitBinaryValues(const qx::Value& root) {
  return SerializeInternal(root, /*omit_binary_values=*/true);
}

bool JSONFileValueSerializer::SerializeInternal(const qx::Value& root, bool omit_binary_values) {
  std::string json;
  JSONStringValueSerializer serializer(&json);
  serializer.set_pretty_print(true);
  const bool has_text = omit_binary_values ? serializer.SerializeAndOmitBinaryValues(root)
                                           : serializer.Serialize(root);
  // WriteFile counts in int, so longer text is refused here. Both failures come before the file is
  // touched.
  if (!has_text || !std::in_range<int>(json.size())) return false;

  const int size = static_cast<int>(json.size());
  // A write cut short counts as a failure too.
  return qx::file_util::WriteFile(json_file_path_, json.data(), size) == size;
}

qx::Value* JSONFileValueSerializer::Deserialize(int* error_code, std::string* error_message) {
  std::string json;
  if (const FileError error = ReadFileToString(&json); error != kNoError) {
    // Either argument may be null if the caller does not want it.
    if (error_code) *error_code = error;
    if (error_message) *error_message = GetErrorMessageForCode(error);
    return nullptr;
  }
  JSONStringValueSerializer serializer(json);
  serializer.set_allow_trailing_comma(allow_trailing_comma_);
  return serializer.Deserialize(error_code, error_message);
}

JSONFileValueSerializer::FileError JSONFileValueSerializer::ReadFileToString(
    std::string* json_string) const {
  if (qx::file_util::ReadFileToString(json_file_path_, json_string)) return kNoError;
  // The error code must be fetched straight after the failed read, since another system call, such
  // as the one behind PathExists, may overwrite it.
  switch (::GetLastError()) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return kErrorFileLocked;
    case ERROR_ACCESS_DENIED:
      return kErrorAccessDenied;
    default:
      // Other errors are told apart by whether the path exists now, after the failure.
      return qx::file_util::PathExists(json_file_path_) ? kErrorCannotReadFile : kErrorNoSuchFile;
  }
}
