// Built with qxutil.h before or after SYSTEM_HEADER. It calls those of our functions whose names
// are also the system's macros, which link only if no macro has renamed them.

#if OURS_FIRST
#include <qxutil/qxutil.h>
#endif

#include SYSTEM_HEADER

#include <qxutil/qxutil.h>

int main() {
  const bool all_work = qx::QXFile::PathFileExists(qx::QXFile::GetExePathW()) &&
                        qx::QXPort::strcasecmp("ab", "AB") == 0 &&
                        qx::QXPort::strncasecmp("ab", "AC", 1) == 0;
  return all_work ? 0 : 1;
}
