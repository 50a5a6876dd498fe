#pragma once

#include <string>

#include "qxutil/base/export.h"
#include "qxutil/files/file_path.h"
#include "qxutil/json/value_serializer.h"

/// Keeps a tree as pretty-printed JSON in a file, which is open only during a call.
class QX_API JSONFileValueSerializer : public qx::ValueSerializer {
 public:
  /// Why the file could not be read. These do not overlap qx::JSONReader::JsonParseError.
  enum FileError {
    kNoError = 0,
    kErrorAccessDenied = 1000,
    kErrorCannotReadFile = 1001,  ///< It exists, and none of the other reasons applies.
    kErrorFileLocked = 1002,
    kErrorNoSuchFile = 1003,
  };

  /// The texts of the errors, in the same order.
  static const char* const kAccessDenied;
  static const char* const kCannotReadFile;
  static const char* const kFileLocked;
  static const char* const kNoSuchFile;

  /// One of the texts above. Empty for kNoError, and after a failed DCHECK for any other code.
  static const char* GetErrorMessageForCode(int code);

  explicit JSONFileValueSerializer(const qx::FilePath& path);

  /// Creates or replaces the file. False, with the file untouched, if the tree holds a binary
  /// value; also false if the write fails, which may leave the file incomplete.
  bool Serialize(const qx::Value& root) override;

  /// The same, but binary values below the root are left out.
  bool SerializeAndOmitBinaryValues(const qx::Value& root);

  /// A failure is a FileError with its text, or what qx::JSONReader::ReadAndReturnError reports.
  qx::Value* Deserialize(int* error_code, std::string* error_message) override;

  /// Whether [1,] and {"a":1,} are read. Off at first.
  void set_allow_trailing_comma(bool allow) { allow_trailing_comma_ = allow; }

 private:
  bool SerializeInternal(const qx::Value& root, bool omit_binary_values);
  FileError ReadFileToString(std::string* json_string) const;

  qx::FilePath json_file_path_;
  bool allow_trailing_comma_ = false;
};
