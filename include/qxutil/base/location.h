#pragma once

#include <string>

#include "qxutil/base/export.h"

/// The Location of the line that it is written on.
#define FROM_HERE                                                   \
  ::qx::tracked_objects::Location(__FUNCTION__, __FILE__, __LINE__, \
                                  ::qx::tracked_objects::GetProgramCounter())

namespace qx::tracked_objects {

/// The place in the source that posted a task. Make one with FROM_HERE.
class QX_API Location {
 public:
  /// Line -1 of "Unknown" in the file "Unknown".
  Location() = default;

  /// The names are not copied: they must be literals, or live as long.
  Location(const char* function_name, const char* file_name, int line_number,
           const void* program_counter)
      : function_name_(function_name),
        file_name_(file_name),
        line_number_(line_number),
        program_counter_(program_counter) {}

  const char* function_name() const { return function_name_; }
  const char* file_name() const { return file_name_; }
  int line_number() const { return line_number_; }
  const void* program_counter() const { return program_counter_; }

  /// An order for use as a key: by line, then by the addresses (not the texts) of the file name and
  /// the function name.
  bool operator<(const Location& other) const;

  /// "function@file:line".
  std::string ToString() const;

  /// Appends "file[line] function ", with the word "line" for the file unless `display_filename`,
  /// and with the function, as WriteFunctionName() gives it, only if `display_function_name`.
  void Write(bool display_filename, bool display_function_name, std::string* output) const;

  /// Appends the function's name with '<' and '>', and nothing else, escaped for HTML.
  void WriteFunctionName(std::string* output) const;

 private:
  const char* function_name_ = "Unknown";
  const char* file_name_ = "Unknown";
  int line_number_ = -1;
  const void* program_counter_ = nullptr;
};

/// A Location that owns its texts, and so may outlive the module that it came from.
struct QX_API LocationSnapshot {
  LocationSnapshot() = default;
  explicit LocationSnapshot(const Location& location);

  std::string file_name;
  std::string function_name;
  int line_number = -1;
};

/// A code address within the calling function.
QX_API const void* GetProgramCounter();

}  // namespace qx::tracked_objects
