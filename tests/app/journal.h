#pragma once

// How the modules that a test loads tell it what happened to them. The journal is kept in the
// process's environment, which outlasts them.

#include <windows.h>

#include <string>

inline constexpr char kJournalVariable[] = "QX_TEST_JOURNAL";

/// The events since the last call, each followed by ';'.
inline std::string TakeJournal() {
  char text[8192] = {};
  ::GetEnvironmentVariableA(kJournalVariable, text, sizeof(text));
  ::SetEnvironmentVariableA(kJournalVariable, nullptr);
  return text;
}

inline void AddToJournal(const std::string& event) {
  ::SetEnvironmentVariableA(kJournalVariable, (TakeJournal() + event + ';').c_str());
}
