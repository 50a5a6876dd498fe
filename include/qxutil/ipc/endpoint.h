#pragma once

// Messages between the processes of one desktop, sent synchronously as WM_COPYDATA.
//
// An endpoint is found by its name, which is the class name of its message-only window: 1 to 127
// bytes in the system's code page, in which case does not count. Use an endpoint only on the thread
// that made its window. That thread must dispatch messages, and the handler is called on it.
// Destroy every endpoint before the DLL is unloaded.
//
// Any process can find an endpoint's window, send it records and ask it to close, which it ignores.
// Its owner ends it through UnInit(), the destructor or assignment. If the window ends in another
// way (the host's own DestroyWindow(), the end of its thread, or the end of a window that another
// process made its parent), the endpoint is no longer found, receives nothing and GetSafeHwnd() is
// null; it still sends, naming no window as the sender. To be found again, the host calls Init(),
// which makes a new window and, for a client, starts to connect again.
//
// The window refuses stray requests, not a process of the same user that means to meddle: Windows
// keeps no boundary between one user's processes on a desktop. Such a process can re-parent the
// window to one of its own, and then show it or hold its thread as it could any window's, and can
// overwrite the GWLP_USERDATA in which the window keeps its endpoint.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "qxutil/base/export.h"
#include "qxutil/base/windows.h"
#include "qxutil/ipc/message.h"

namespace fw::ipc {

/// What the host implements to hear from an endpoint. It may send from these calls, and they may
/// come while a send of its own is waiting. They must not throw.
class IPCCopyDataHandler {
 public:
  /// `message` lasts only for the call. It may come from any process, registered or not.
  virtual void OnIPCMessage(IPC::IPC_MSG_STRUCT& message) = 0;

  /// For a client: the server has acknowledged it. For a server: a client has asked to connect, and
  /// will ask again if it was not registered yet, so this can come more than once for a name.
  virtual void OnPeerConnected(std::string name) = 0;

  /// No endpoint is called `name`, so `message` was not sent. `error` is in code page 936.
  virtual void OnPeerNotFound(std::string name, std::string error,
                              const IPC::IPC_MSG_STRUCT& message) = 0;

  virtual ~IPCCopyDataHandler() = default;
};

/// What clients and servers have in common.
class QX_API CIPCCDObject {
 public:
  /// Makes no window yet. A name that is too long counts as none, and Init() then fails.
  explicit CIPCCDObject(const char* name);

  /// A copy has everything but the window, until its own Init(). Assignment destroys the target's.
  CIPCCDObject(const CIPCCDObject& other);
  CIPCCDObject& operator=(const CIPCCDObject& other);

  virtual ~CIPCCDObject();

  /// Receives the window's messages. The base's body gives them default processing, but drops
  /// the messages by which any process could close the window or hold its thread in one of the
  /// system's own loops: WM_CLOSE, every system command (one closes it, others open loops or
  /// dialogs of the system), and presses of mouse buttons on its frame, whose default processing
  /// waits for mouse input that a hidden window never gets. An override that answers them itself
  /// keeps what it does.
  virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;

  /// Acts on a record; false if it was dropped. The base's body hands it to the handler, unless its
  /// type is kMsgNone or it cannot be decoded, which is logged. `sender` is not looked at.
  virtual bool OnCopyData(HWND sender, const COPYDATASTRUCT* data) = 0;

  /// Makes the window, if there is none. False if that fails.
  virtual bool Init();

  /// Destroys the window. The endpoint can still send, but is no longer found.
  virtual void UnInit();

  /// Sends `message`, with this endpoint's name for its sender, and waits until the target has
  /// handled it. False if it was not delivered; if that is for want of such an endpoint, the
  /// handler is told.
  bool SendIPCMessage(const char* target, const IPC::IPC_MSG_STRUCT& message);

  /// Whether an endpoint of this name exists, in any process.
  bool CheckClientExist(const char* name) const;

  /// `handler` is not owned, and may be null.
  void SetIPCCopyDataHandler(IPCCopyDataHandler* handler) { handler_ = handler; }

  /// Null if there is no window, also once it has ended other than through UnInit().
  HWND GetSafeHwnd() const;

  /// The procedure of every endpoint's window.
  static LRESULT CALLBACK WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  bool HasWindow() const;

  /// Gives WM_COPYDATA to OnCopyData(), and default processing to what that does not take.
  LRESULT DispatchCopyData(UINT message, WPARAM wParam, LPARAM lParam);

  /// The record in `data`. Nothing if it is empty, or damaged, which is logged under `function`.
  static std::optional<IPC::IPC_MSG_STRUCT> Decode(const COPYDATASTRUCT* data,
                                                   const char* function);

  /// Tell the handler, if there is one. Deliver() is false for a record of type kMsgNone.
  bool Deliver(IPC::IPC_MSG_STRUCT& message);
  void ReportConnection(const std::string& peer);

 private:
  void ReleaseWindow(HWND window);

  HWND window_ = nullptr;
  std::string name_;
  IPCCopyDataHandler* handler_ = nullptr;
};

/// An endpoint that asks a server for a connection every second, until that server acknowledges it.
/// To disconnect, send a record of type kMsgUnregister.
class QX_API IPCCopydataClient : public CIPCCDObject {
 public:
  /// Calls Init(); GetSafeHwnd() tells whether that worked.
  IPCCopydataClient(const char* name, const char* server_name);

  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  /// An acknowledgement that does not bear the server's name is dropped.
  bool OnCopyData(HWND sender, const COPYDATASTRUCT* data) override;

  /// A new window starts to connect.
  bool Init() override;

  /// Asks for the connection now. True if the request was delivered, whatever the answer.
  bool ConnectServer();

  /// Starts to connect again, to this server. A name that is too long counts as none.
  void SetServer(const char* server_name);

  /// Sends to the server, connected or not.
  bool SendIPCMessage(const IPC::IPC_MSG_STRUCT& message);

 private:
  void StartConnecting();
  bool IsServer(const std::string& name) const;

  std::string server_name_;
};

/// An endpoint with a table of clients. Only the host fills the table, as a rule from
/// OnPeerConnected(), and only clients in it are acknowledged. The table compares names exactly.
class QX_API IPCCopydataServer : public CIPCCDObject {
 public:
  /// Calls Init(); GetSafeHwnd() tells whether that worked.
  explicit IPCCopydataServer(const char* name);

  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  /// A record of type kMsgUnregister takes its sender out of the table, and is then delivered.
  bool OnCopyData(HWND sender, const COPYDATASTRUCT* data) override;

  /// Also empties the table.
  void UnInit() override;

  /// Adds an entry, even if the name has one, and returns its number. Numbers count up from 0.
  uint32_t RegClient(const char* name);

  /// Removes one entry, if it exists: by name, the one with the lowest number.
  void UnRegClient(uint32_t number);
  void UnRegClient(const char* name);

  /// Empty if there is no such entry.
  std::string GetClentName(uint32_t number) const;

  /// Acknowledges a client, the first entry of that name. False if there is none, if the send
  /// fails, and for the entry numbered 4294967295, the number that stands for no client.
  bool FeedBackClient(const char* name);

  /// Sends to a client. False, without telling the handler, if there is no such entry.
  bool SendIPCMessage(uint32_t number, const IPC::IPC_MSG_STRUCT& message);

 private:
  std::map<uint32_t, std::string> clients_;
  uint32_t next_number_ = 0;
};

}  // namespace fw::ipc
