/*
 * Compares the copy-data client with a bare WM_COPYDATA send, and message encoding with plain
 * memory copies. The send pair needs a receiver in another process, so the program starts itself
 * again with an extra argument, and that child serves both windows from its message loop. The
 * codec pair runs within one process.
 */
#include <cstdlib>
#include <string_view>
#include <vector>

#include "qxutil/ipc/endpoint.h"
#include "support/child_process.h"
#include "support/comparison.h"

namespace {

constexpr char kEndpoint[] = "qx-bench-endpoint";
constexpr wchar_t kBareWindow[] = L"qx-bench-window";
constexpr wchar_t kReceiverArgument[] = L"--receive";
constexpr size_t kSmallPayload = 256;
constexpr size_t kLargePayload = 1 << 20;

// This program, started again, owns both receiving windows until it is killed.
[[noreturn]] void Receive() {
  WNDCLASSW bare = {};
  bare.lpfnWndProc = ::DefWindowProcW;
  bare.lpszClassName = kBareWindow;
  ::RegisterClassW(&bare);
  ::CreateWindowW(kBareWindow, nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  const fw::ipc::IPCCopydataServer server(kEndpoint);
  // GetMessageW is the loop's body and DispatchMessageW its step, so each message is fetched
  // before it is dispatched.
  for (MSG message;; ::DispatchMessageW(&message)) ::GetMessageW(&message, nullptr, 0, 0);
}

// Runs during static initialisation. In the child, Receive() never returns, so the comparisons
// defined below are not constructed and main is not reached.
[[maybe_unused]] const bool kIsSender = [] {
  if (std::wstring_view(::GetCommandLineW()).ends_with(kReceiverArgument)) Receive();
  return true;
}();

void StartReceiver() {
  // Static, so both send benchmarks share one child. The wait looks for the endpoint's window,
  // which Receive() creates after the bare one, so finding it means both exist.
  static const qxtest::ChildProcess receiver(qxtest::ThisProgram(), kReceiverArgument);
  while (!::FindWindowExA(HWND_MESSAGE, nullptr, kEndpoint, nullptr)) ::Sleep(10);
}

IPC::IPC_MSG_STRUCT MessageOf(size_t payload_size) {
  IPC::IPC_MSG_STRUCT message;
  message.type = 7;
  message.data.assign(payload_size, 'x');
  return message;
}

void SendMessages(benchmark::State& state) {
  StartReceiver();
  fw::ipc::IPCCopydataClient client("qx-bench-client", kEndpoint);
  const IPC::IPC_MSG_STRUCT message = MessageOf(kSmallPayload);
  for (auto _ : state) {
    if (!client.SendIPCMessage(message)) std::abort();
  }
}

void SendBareCopyData(benchmark::State& state) {
  StartReceiver();
  std::vector<char> payload(kSmallPayload, 'x');
  COPYDATASTRUCT data = {0, kSmallPayload, payload.data()};
  for (auto _ : state) {
    // The lookup is inside the loop and so counts towards each send.
    const HWND window = ::FindWindowExW(HWND_MESSAGE, nullptr, kBareWindow, nullptr);
    if (!window) std::abort();
    ::SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
  }
}

void EncodeAndDecode(benchmark::State& state) {
  const IPC::IPC_MSG_STRUCT message = MessageOf(kLargePayload);
  for (auto _ : state) {
    rav::VexEncoder encoder;
    message.encode(encoder);
    rav::VexDecoder decoder(encoder.data(), encoder.length());
    benchmark::DoNotOptimize(IPC::IPC_MSG_STRUCT::decode(decoder));
  }
}

// The least work an encode and decode could be expected to do: one copy of the payload into a
// buffer and one out.
void CopyTwice(benchmark::State& state) {
  const std::vector<char> payload(kLargePayload, 'x');
  for (auto _ : state) {
    std::vector<char> first = payload;
    // Exposes the buffer so that the first copy cannot be optimised away.
    benchmark::DoNotOptimize(first.data());
    std::vector<char> second = first;
    benchmark::DoNotOptimize(second.data());
  }
}

const qxbench::Comparison kSend("ipc/send", 1.2, SendMessages, SendBareCopyData);
const qxbench::Comparison kCodec("ipc/codec", 1.5, EncodeAndDecode, CopyTwice);

}  // namespace
