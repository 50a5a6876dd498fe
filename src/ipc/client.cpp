#include "base/window_class.h"
#include "ipc/endpoint_name.h"
#include "qxutil/ipc/endpoint.h"

namespace fw::ipc {
namespace {

using qx::detail::AcceptEndpointName;
using qx::detail::EndpointClassName;

constexpr UINT_PTR kConnectTimer = 2048;
constexpr UINT kConnectPeriodMs = 1000;

}  // namespace

IPCCopydataClient::IPCCopydataClient(const char* name, const char* server_name)
    : CIPCCDObject(name), server_name_(AcceptEndpointName(server_name)) {
  IPCCopydataClient::Init();
}

bool IPCCopydataClient::Init() {
  if (HasWindow()) return true;
  if (!CIPCCDObject::Init()) return false;
  StartConnecting();
  return true;
}

void IPCCopydataClient::SetServer(const char* server_name) {
  server_name_ = AcceptEndpointName(server_name);
  // Without a window the timer would be the thread's, and nothing would ever stop it.
  if (HasWindow()) StartConnecting();
}

void IPCCopydataClient::StartConnecting() {
  ::SetTimer(GetSafeHwnd(), kConnectTimer, kConnectPeriodMs, nullptr);
}

LRESULT IPCCopydataClient::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER && wParam == kConnectTimer) {
    ConnectServer();
    return 0;
  }
  return DispatchCopyData(message, wParam, lParam);
}

bool IPCCopydataClient::OnCopyData(HWND /*sender*/, const COPYDATASTRUCT* data) {
  auto message = Decode(data, "fw::ipc::IPCCopydataClient::OnCopyData");
  if (!message) return false;
  if (message->type != IPC::kMsgConnected) return Deliver(*message);

  if (!IsServer(message->sender)) return false;
  if (HasWindow()) ::KillTimer(GetSafeHwnd(), kConnectTimer);
  ReportConnection(message->sender);
  return true;
}

bool IPCCopydataClient::IsServer(const std::string& name) const {
  // The comparison below ends at a NUL, which the name in a record may contain.
  if (name.empty() || name.find('\0') != name.npos) return false;
  return qx::detail::IsSameClassName(EndpointClassName(name).c_str(),
                                     EndpointClassName(server_name_).c_str());
}

bool IPCCopydataClient::ConnectServer() {
  // Tested first, so that the handler does not hear of every attempt.
  if (!CheckClientExist(server_name_.c_str())) return false;
  IPC::IPC_MSG_STRUCT request;
  request.type = IPC::kMsgConnect;
  return SendIPCMessage(request);
}

bool IPCCopydataClient::SendIPCMessage(const IPC::IPC_MSG_STRUCT& message) {
  return CIPCCDObject::SendIPCMessage(server_name_.c_str(), message);
}

}  // namespace fw::ipc
