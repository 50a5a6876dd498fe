// Posts a pump's wake-up message to its window, as any other process on the desktop can: first
// GUESSES times with wParam values that a stranger could try (0 and random ones), then COPIES
// times as the genuine wake-up, whose wParam and lParam are given.
//   wake_up_forger WINDOW MESSAGE WPARAM LPARAM GUESSES COPIES
// Exits with 1 if a post failed, and with 2 on a wrong command line.

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <random>

namespace {

uint64_t Argument(const char* text) { return std::strtoull(text, nullptr, 10); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) return 2;
  const auto window = reinterpret_cast<HWND>(static_cast<uintptr_t>(Argument(argv[1])));
  const auto message = static_cast<UINT>(Argument(argv[2]));
  const auto genuine_wparam = static_cast<WPARAM>(Argument(argv[3]));
  const auto genuine_lparam = static_cast<LPARAM>(Argument(argv[4]));
  const uint64_t guesses = Argument(argv[5]);
  const uint64_t copies = Argument(argv[6]);

  // A fixed seed, so that a failure comes back with the same messages.
  std::mt19937_64 random(0x5EED);
  bool all_posted = true;
  for (uint64_t i = 0; i < guesses; ++i) {
    const WPARAM wparam = i % 2 ? static_cast<WPARAM>(random()) : 0;
    const LPARAM lparam = i % 4 < 2 ? genuine_lparam : static_cast<LPARAM>(random());
    all_posted &= ::PostMessageW(window, message, wparam, lparam) != FALSE;
  }
  for (uint64_t i = 0; i < copies; ++i) {
    all_posted &= ::PostMessageW(window, message, genuine_wparam, genuine_lparam) != FALSE;
  }
  return all_posted ? 0 : 1;
}
