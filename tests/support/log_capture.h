#pragma once

#include <string>
#include <vector>

namespace qxtest {

/// While it exists, DCHECKs are on and the lines of LOG and CHECK statements, from any thread, come
/// here in place of going anywhere else. Only one may exist at a time.
class LogCapture {
 public:
  struct Line {
    int severity;
    std::string prefix;
    std::string message;  ///< Without the newline.
  };

  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  /// Removes and returns the lines captured so far.
  std::vector<Line> TakeLines();

  /// The same as one text: the messages, with a newline between them. Empty if there were none.
  std::string TakeMessages();
};

}  // namespace qxtest
