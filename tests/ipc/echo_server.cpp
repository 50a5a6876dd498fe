// echo_server <name>: registers whoever asks, and sends each message back to its sender with
// `param` one higher. Ends, with exit code 0, when its client has left the table.

#include "qxutil/ipc/endpoint.h"

namespace {

class Echo : public fw::ipc::IPCCopyDataHandler {
 public:
  explicit Echo(const char* name) : server_(name) { server_.SetIPCCopyDataHandler(this); }

  void OnPeerConnected(std::string name) override {
    if (!client_) client_ = server_.RegClient(name.c_str());
  }

  void OnIPCMessage(IPC::IPC_MSG_STRUCT& message) override {
    if (message.type == IPC::kMsgUnregister) {
      ::PostQuitMessage(server_.GetClentName(client_.value()).empty() ? 0 : 1);
      return;
    }
    ++message.param;
    server_.SendIPCMessage(client_.value(), message);
  }

  void OnPeerNotFound(std::string, std::string, const IPC::IPC_MSG_STRUCT&) override {}

 private:
  fw::ipc::IPCCopydataServer server_;
  std::optional<uint32_t> client_;
};

}  // namespace

int main(int, char** argv) {
  Echo echo(argv[1]);
  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) ::DispatchMessageW(&message);
  return static_cast<int>(message.wParam);
}
