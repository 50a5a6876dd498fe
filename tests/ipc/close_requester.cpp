// Asks windows of another process to close, as any process on the desktop can: posts, or sends
// without waiting (SendNotifyMessageW), MESSAGE with WPARAM to each WINDOW, given as a number.
//   close_requester post|notify MESSAGE WPARAM WINDOW...
// Exits with 1 if a request could not be queued, and with 2 on a wrong command line.

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

uint64_t Argument(const char* text) { return std::strtoull(text, nullptr, 10); }

}  // namespace

int main(int argc, char** argv) {
  constexpr int kFirstWindow = 4;
  if (argc <= kFirstWindow) return 2;
  const std::string_view how = argv[1];
  if (how != "post" && how != "notify") return 2;
  const auto message = static_cast<UINT>(Argument(argv[2]));
  const auto wparam = static_cast<WPARAM>(Argument(argv[3]));

  bool all_queued = true;
  for (int i = kFirstWindow; i < argc; ++i) {
    const auto window = reinterpret_cast<HWND>(static_cast<uintptr_t>(Argument(argv[i])));
    const BOOL queued = how == "post" ? ::PostMessageW(window, message, wparam, 0)
                                      : ::SendNotifyMessageW(window, message, wparam, 0);
    all_queued &= queued != FALSE;
  }
  return all_queued ? 0 : 1;
}
