// A process for tests to end, and a file that carries the resources of idle_program.rc.

#include <windows.h>

int main() { ::Sleep(INFINITE); }
