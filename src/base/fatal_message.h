#pragma once

#include <string>

namespace qx::logging {

/// Shows UTF-8 text to the user and waits until it is dismissed. It prefers debug_message.exe
/// beside the executable, because a message box of our own would run the troubled thread's message
/// loop.
void ShowFatalMessage(const std::string& text);

}  // namespace qx::logging
