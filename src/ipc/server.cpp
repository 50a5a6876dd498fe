/*
 * Keeps a table of numbered clients and talks to them by WM_COPYDATA. An incoming message is
 * decoded in OnCopyData, which answers connections itself and hands other messages to Deliver; an
 * outgoing one is addressed by number and sent by the name the table holds.
 */
#include "qxutil/ipc/endpoint.h"

#include "ipc/client_table.h"

namespace fw::ipc {

IPCCopydataServer::IPCCopydataServer(const char* name) : CIPCCDObject(name) {
  CIPCCDObject::Init();
}

void IPCCopydataServer::UnInit() {
  clients_.clear();
  CIPCCDObject::UnInit();
}

LRESULT IPCCopydataServer::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return DispatchCopyData(message, wParam, lParam);
}

bool IPCCopydataServer::OnCopyData(HWND /*sender*/, const COPYDATASTRUCT* data) {
  auto message = Decode(data, "fw::ipc::IPCCopydataServer::OnCopyData");
  if (!message) return false;
  // A connection request ends here and counts as handled even if no client was acknowledged.
  if (message->type == IPC::kMsgConnect) {
    FeedBackClient(message->sender.c_str());
    ReportConnection(message->sender);
    return true;
  }
  // The client is out of the table before Deliver sees its message.
  if (message->type == IPC::kMsgUnregister) UnRegClient(message->sender.c_str());
  return Deliver(*message);
}

uint32_t IPCCopydataServer::RegClient(const char* name) {
  // A name registered twice gets two numbers, and a null name is kept as empty.
  clients_[next_number_] = name ? name : "";
  return next_number_++;
}

void IPCCopydataServer::UnRegClient(uint32_t number) { clients_.erase(number); }

void IPCCopydataServer::UnRegClient(const char* name) {
  if (const auto number = qx::detail::FindClient(clients_, name)) UnRegClient(*number);
}

std::string IPCCopydataServer::GetClentName(uint32_t number) const {
  const auto entry = clients_.find(number);
  // Empty also for a client registered without a name, so SendIPCMessage tests the number itself.
  return entry == clients_.end() ? std::string() : entry->second;
}

bool IPCCopydataServer::FeedBackClient(const char* name) {
  const auto number = qx::detail::ClientToAcknowledge(clients_, name);
  if (!number) return false;
  IPC::IPC_MSG_STRUCT acknowledgement;
  acknowledgement.type = IPC::kMsgConnected;
  return SendIPCMessage(*number, acknowledgement);
}

bool IPCCopydataServer::SendIPCMessage(uint32_t number, const IPC::IPC_MSG_STRUCT& message) {
  if (!clients_.contains(number)) return false;
  // A copy of the name: the handler may change the table during the send.
  return CIPCCDObject::SendIPCMessage(GetClentName(number).c_str(), message);
}

}  // namespace fw::ipc
