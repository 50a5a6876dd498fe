#include "qxutil/base/location.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>

namespace qx::tracked_objects {

bool Location::operator<(const Location& other) const {
  const auto key = [](const Location& location) {
    return std::tuple(location.line_number_, reinterpret_cast<uintptr_t>(location.file_name_),
                      reinterpret_cast<uintptr_t>(location.function_name_));
  };
  return key(*this) < key(other);
}

std::string Location::ToString() const {
  return std::string(function_name_) + '@' + file_name_ + ':' + std::to_string(line_number_);
}

void Location::Write(bool display_filename, bool display_function_name, std::string* output) const {
  *output += display_filename ? file_name_ : "line";
  *output += '[' + std::to_string(line_number_) + "] ";
  if (display_function_name) {
    WriteFunctionName(output);
    *output += ' ';
  }
}

void Location::WriteFunctionName(std::string* output) const {
  for (const char c : std::string_view(function_name_)) {
    if (c == '<') {
      *output += "&lt;";
    } else if (c == '>') {
      *output += "&gt;";
    } else {
      *output += c;
    }
  }
}

LocationSnapshot::LocationSnapshot(const Location& location)
    : file_name(location.file_name()),
      function_name(location.function_name()),
      line_number(location.line_number()) {}

[[gnu::noipa]] const void* GetProgramCounter() { return __builtin_return_address(0); }

}  // namespace qx::tracked_objects
