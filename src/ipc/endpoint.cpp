#include "qxutil/ipc/endpoint.h"

#include <utility>

#include "base/window_class.h"
#include "ipc/endpoint_name.h"
#include "qxutil/logmgr/log_statement.h"
#include "qxutil/strings/code_pages.h"

namespace fw::ipc {
namespace {

using qx::detail::EndpointClassName;

constexpr wchar_t kPeerNotFound[] = L"找不到对应客户端";

HWND FindEndpoint(const char* name) {
  // An empty class name could match any window.
  if (!name || !*name) return nullptr;
  return ::FindWindowExW(HWND_MESSAGE, nullptr, EndpointClassName(name).c_str(), nullptr);
}

CIPCCDObject* OwnerOf(HWND window) {
  return reinterpret_cast<CIPCCDObject*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
}

void SetOwner(HWND window, void* endpoint) {
  ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(endpoint));
}

bool SendBytes(HWND from, HWND to, const rav::BufferWriter& bytes) {
  COPYDATASTRUCT data = {.dwData = 0,
                         .cbData = static_cast<DWORD>(bytes.length()),
                         .lpData = const_cast<char*>(bytes.data())};
  // Unlike SendMessageW(), this tells a failure to deliver from the receiver's answer.
  return ::SendMessageTimeoutW(to, WM_COPYDATA, reinterpret_cast<WPARAM>(from),
                               reinterpret_cast<LPARAM>(&data), SMTO_NORMAL, INFINITE, nullptr);
}

}  // namespace

CIPCCDObject::CIPCCDObject(const char* name) : name_(qx::detail::AcceptEndpointName(name)) {}

CIPCCDObject::CIPCCDObject(const CIPCCDObject& other)
    : name_(other.name_), handler_(other.handler_) {}

CIPCCDObject& CIPCCDObject::operator=(const CIPCCDObject& other) {
  if (this == &other) return *this;
  CIPCCDObject::UnInit();
  name_ = other.name_;
  handler_ = other.handler_;
  return *this;
}

CIPCCDObject::~CIPCCDObject() {
  // The window's last messages must not reach HandleMessage(), which is pure by now.
  ReleaseWindow(std::exchange(window_, nullptr));
}

// A window ends with its thread, or by the host's own hand, and its handle may then be given to
// another.
bool CIPCCDObject::HasWindow() const { return window_ && OwnerOf(window_) == this; }

HWND CIPCCDObject::GetSafeHwnd() const { return HasWindow() ? window_ : nullptr; }

bool CIPCCDObject::Init() {
  if (HasWindow()) return true;
  if (name_.empty()) return false;
  CIPCCDObject::UnInit();
  window_ = qx::detail::CreateMessageWindow(EndpointClassName(name_).c_str(), WndProc, this);
  return window_ != nullptr;
}

void CIPCCDObject::UnInit() {
  ReleaseWindow(window_);
  window_ = nullptr;
}

void CIPCCDObject::ReleaseWindow(HWND window) {
  if (!window) return;
  // Another thread cannot destroy the window, but must not leave it pointing here.
  if (OwnerOf(window) == this && !::DestroyWindow(window)) SetOwner(window, nullptr);
  qx::detail::ReleaseWindowClass(EndpointClassName(name_).c_str());
}

LRESULT CALLBACK CIPCCDObject::WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  CIPCCDObject* const owner = OwnerOf(window);
  if (owner && owner->window_ == window) return owner->HandleMessage(message, wParam, lParam);
  if (message == WM_NCCREATE && !owner) {
    SetOwner(window, reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CIPCCDObject::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // Any process that finds the window by its name can ask it to close, or hold its thread; only
  // its owner ends it.
  if (qx::detail::IsHarmfulByDefault(message)) return 0;
  return ::DefWindowProcW(window_, message, wParam, lParam);
}

LRESULT CIPCCDObject::DispatchCopyData(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COPYDATA &&
      OnCopyData(reinterpret_cast<HWND>(wParam), reinterpret_cast<const COPYDATASTRUCT*>(lParam))) {
    return 0;
  }
  return CIPCCDObject::HandleMessage(message, wParam, lParam);
}

bool CIPCCDObject::OnCopyData(HWND /*sender*/, const COPYDATASTRUCT* data) {
  auto message = Decode(data, "fw::ipc::CIPCCDObject::OnCopyData");
  return message && Deliver(*message);
}

std::optional<IPC::IPC_MSG_STRUCT> CIPCCDObject::Decode(const COPYDATASTRUCT* data,
                                                        const char* function) {
  if (!data || !data->lpData || data->cbData == 0) return std::nullopt;
  try {
    rav::VexDecoder decoder(data->lpData, data->cbData);
    return IPC::IPC_MSG_STRUCT::decode(decoder);
  } catch (const std::exception&) {
    FW_LOG(kError, function) << "vex decode exp.";
    return std::nullopt;
  }
}

bool CIPCCDObject::Deliver(IPC::IPC_MSG_STRUCT& message) {
  if (message.type == IPC::kMsgNone) return false;
  if (handler_) handler_->OnIPCMessage(message);
  return true;
}

void CIPCCDObject::ReportConnection(const std::string& peer) {
  if (handler_) handler_->OnPeerConnected(peer);
}

bool CIPCCDObject::SendIPCMessage(const char* target, const IPC::IPC_MSG_STRUCT& message) {
  if (!target || !std::in_range<int32_t>(message.data.size())) return false;
  const HWND receiver = FindEndpoint(target);
  if (!receiver) {
    if (handler_) {
      handler_->OnPeerNotFound(target, convert_util::Unicode2ANSI(kPeerNotFound), message);
    }
    return false;
  }
  rav::VexEncoder encoder;
  message.encodeAs(name_, encoder);
  // A window that is gone must not be named: its handle may belong to another by now.
  return SendBytes(GetSafeHwnd(), receiver, encoder);
}

bool CIPCCDObject::CheckClientExist(const char* name) const {
  return FindEndpoint(name) != nullptr;
}

}  // namespace fw::ipc
