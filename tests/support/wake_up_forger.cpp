// Hands a message to a pump's window, as any other process on the desktop can: first GUESSES times
// with wParam values that a stranger could try (0 and random ones), then COPIES times with the
// WPARAM and LPARAM given, such as those of the genuine wake-up. HOW is "post" (the default),
// "notify" (sent without waiting, so that copies pile up) or "send" (sent, waiting for each
// answer). Two more ways do what the system does for a caller, and take no message: "show" calls
// ShowWindow() with WPARAM as the command, and "style" adds the styles in WPARAM to the window's.
//   wake_up_forger WINDOW MESSAGE WPARAM LPARAM GUESSES COPIES [HOW]
// Exits with 1 if a message could not be handed over, and with 2 on a wrong command line.

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>

namespace {

uint64_t Argument(const char* text) { return std::strtoull(text, nullptr, 10); }

using Deliver = bool (*)(HWND, UINT, WPARAM, LPARAM);

Deliver WayOf(const char* how) {
  if (std::strcmp(how, "post") == 0) {
    return [](HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
      return ::PostMessageW(window, message, wparam, lparam) != FALSE;
    };
  }
  if (std::strcmp(how, "notify") == 0) {
    return [](HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
      return ::SendNotifyMessageW(window, message, wparam, lparam) != FALSE;
    };
  }
  if (std::strcmp(how, "send") == 0) {
    return [](HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
      // The answer does not matter; that the window's thread gave one does.
      DWORD_PTR answer = 0;
      return ::SendMessageTimeoutW(window, message, wparam, lparam, SMTO_NORMAL, INFINITE,
                                   &answer) != 0;
    };
  }
  if (std::strcmp(how, "show") == 0) {
    return [](HWND window, UINT, WPARAM command, LPARAM) {
      // What ShowWindow() returns is whether the window was visible before.
      if (!::IsWindow(window)) return false;
      ::ShowWindow(window, static_cast<int>(command));
      return true;
    };
  }
  if (std::strcmp(how, "style") == 0) {
    return [](HWND window, UINT, WPARAM styles, LPARAM) {
      const LONG_PTR style = ::GetWindowLongPtrW(window, GWL_STYLE);
      ::SetLastError(ERROR_SUCCESS);
      // Zero is also the old style of a window that has none, and only the last error tells.
      return ::SetWindowLongPtrW(window, GWL_STYLE, style | static_cast<LONG_PTR>(styles)) != 0 ||
             ::GetLastError() == ERROR_SUCCESS;
    };
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7 && argc != 8) return 2;
  const Deliver deliver = WayOf(argc == 8 ? argv[7] : "post");
  if (!deliver) return 2;
  const auto window = reinterpret_cast<HWND>(static_cast<uintptr_t>(Argument(argv[1])));
  const auto message = static_cast<UINT>(Argument(argv[2]));
  const auto genuine_wparam = static_cast<WPARAM>(Argument(argv[3]));
  const auto genuine_lparam = static_cast<LPARAM>(Argument(argv[4]));
  const uint64_t guesses = Argument(argv[5]);
  const uint64_t copies = Argument(argv[6]);

  // A fixed seed, so that a failure comes back with the same messages.
  std::mt19937_64 random(0x5EED);
  bool all_delivered = true;
  for (uint64_t i = 0; i < guesses; ++i) {
    const WPARAM wparam = i % 2 ? static_cast<WPARAM>(random()) : 0;
    const LPARAM lparam = i % 4 < 2 ? genuine_lparam : static_cast<LPARAM>(random());
    all_delivered &= deliver(window, message, wparam, lparam);
  }
  for (uint64_t i = 0; i < copies; ++i) {
    all_delivered &= deliver(window, message, genuine_wparam, genuine_lparam);
  }
  return all_delivered ? 0 : 1;
}
