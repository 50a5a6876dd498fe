// Keeps Wine's desktop open until the server is stopped. Otherwise the desktop closes between
// programs, and its next process inherits, and holds open, the output pipe of whichever test
// happened to start it.

#include <windows.h>

#include <cstdio>

int main() {
  ::GetDesktopWindow();
  std::puts("ready");
  std::fflush(stdout);
  ::Sleep(INFINITE);
}
