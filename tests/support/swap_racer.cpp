#include "support/swap_racer.h"

#include <fstream>
#include <stdexcept>

#include "support/host.h"

namespace qxtest {
namespace {

namespace fs = std::filesystem;

// Swaps argv[1] and argv[2] until the file "stop" appears in argv[3], or for ten minutes at most,
// swaps back where it must and can, and writes the count to "count". It says that it
// runs, and that it ended, by opening the named pipes "started" and "ended" there, which a reader
// waits on without polling.
constexpr char kRacer[] = R"(
import ctypes, os, sys, time
# Nothing that the test inherited stays open here, such as a lock on its build.
os.closerange(3, 65536)
a, b, control = (os.fsencode(x) for x in sys.argv[1:4])
libc = ctypes.CDLL(None, use_errno=True)
exchange = libc.renameat2
AT_FDCWD, RENAME_EXCHANGE = -100, 2
stop = os.path.join(control, b'stop')
# A test killed for taking too long leaves it running, with nobody to stop it.
deadline = time.monotonic() + 600
swaps = 0
open(os.path.join(control, b'started'), 'w').close()
while True:
    for _ in range(64):
        if exchange(AT_FDCWD, a, AT_FDCWD, b, RENAME_EXCHANGE) == 0:
            swaps += 1
    if os.path.exists(stop) or time.monotonic() > deadline:
        break
if swaps % 2 and exchange(AT_FDCWD, a, AT_FDCWD, b, RENAME_EXCHANGE) == 0:
    swaps += 1
with open(os.path.join(control, b'count'), 'w') as out:
    out.write(str(swaps))
if os.path.exists(stop):
    open(os.path.join(control, b'ended'), 'w').close()
)";

// Blocks until a writer opens the named pipe `pipe`.
constexpr char kWaiter[] = "import sys; open(sys.argv[1]).read()";

std::string HostName(const TempFolder& control, const char* name) {
  return HostPath(control.path()) + "/" + name;
}

}  // namespace

SwapRacer::SwapRacer(const fs::path& a, const fs::path& b) {
  for (const char* pipe : {"started", "ended"}) {
    if (RunOnHost({"mkfifo", HostName(control_, pipe)}) != 0) {
      throw std::runtime_error("cannot make the racer's pipes");
    }
  }
  StartOnHost({"python3", "-c", kRacer, HostPath(a), HostPath(b), HostPath(control_.path())});
  RunOnHost({"python3", "-c", kWaiter, HostName(control_, "started")});
}

SwapRacer::~SwapRacer() { Stop(); }

long SwapRacer::Stop() {
  if (swaps_ >= 0) return swaps_;
  std::ofstream(control_ / "stop").close();
  RunOnHost({"python3", "-c", kWaiter, HostName(control_, "ended")});
  std::ifstream(control_ / "count") >> swaps_;
  return swaps_;
}

}  // namespace qxtest
