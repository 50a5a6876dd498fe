#include "qxutil/ipc/endpoint.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>
#include <utility>

#include "ipc/bytes.h"
#include "ipc/client_table.h"
#include "support/child_process.h"
#include "support/framework_log.h"

namespace {

using fw::ipc::CIPCCDObject;
using fw::ipc::IPCCopydataClient;
using fw::ipc::IPCCopydataServer;
using IPC::IPC_MSG_STRUCT;
using Events = std::vector<std::string>;

constexpr int32_t kAppType = 7;
constexpr UINT_PTR kConnectTimer = 2048;

IPC_MSG_STRUCT OfType(int32_t type) {
  IPC_MSG_STRUCT message;
  message.type = type;
  return message;
}

class Recorder : public fw::ipc::IPCCopyDataHandler {
 public:
  explicit Recorder(CIPCCDObject& endpoint) { endpoint.SetIPCCopyDataHandler(this); }

  void OnIPCMessage(IPC_MSG_STRUCT& message) override {
    events.push_back(std::to_string(message.type) + " from " + message.sender);
    last = message;
  }
  void OnPeerConnected(std::string name) override { events.push_back("connected " + name); }
  void OnPeerNotFound(std::string name, std::string error, const IPC_MSG_STRUCT& message) override {
    events.push_back("no " + name);
    last_error = error;
    last = message;
  }

  Events Take() { return std::exchange(events, {}); }

  Events events;
  IPC_MSG_STRUCT last;
  std::string last_error;
};

UINT DispatchOne() {
  MSG message = {};
  ::GetMessageW(&message, nullptr, 0, 0);
  ::DispatchMessageW(&message);
  return message.message;
}

// Handles everything that is queued for this thread by now.
void DispatchQueued() {
  constexpr UINT kMarker = WM_APP;
  ::PostThreadMessageW(::GetCurrentThreadId(), kMarker, 0, 0);
  while (DispatchOne() != kMarker) continue;
}

// Whether the client was still trying to connect. It no longer is afterwards.
bool StopConnecting(const IPCCopydataClient& client) {
  return ::KillTimer(client.GetSafeHwnd(), kConnectTimer);
}

void SendRaw(const CIPCCDObject& endpoint, std::string bytes) {
  COPYDATASTRUCT data = {0, static_cast<DWORD>(bytes.size()), bytes.data()};
  ::SendMessageW(endpoint.GetSafeHwnd(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
}

bool ClassExists(const std::string& name) {
  WNDCLASSA info;
  return ::GetClassInfoA(::GetModuleHandleW(nullptr), name.c_str(), &info);
}

// A host's server that ends its window when asked to close, as its own HandleMessage() may, and
// keeps the sender window of each record.
class ClosableServer : public IPCCopydataServer {
 public:
  using CIPCCDObject::SendIPCMessage;
  using IPCCopydataServer::IPCCopydataServer;

  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_CLOSE) return ::DefWindowProcW(GetSafeHwnd(), message, wParam, lParam);
    return IPCCopydataServer::HandleMessage(message, wParam, lParam);
  }

  bool OnCopyData(HWND sender, const COPYDATASTRUCT* data) override {
    senders.push_back(sender);
    return IPCCopydataServer::OnCopyData(sender, data);
  }

  std::vector<HWND> senders;
};

// Names are shared by the whole desktop, and so by the cases that run side by side.
class Endpoint : public testing::Test {
 protected:
  qxtest::ChildProcess StartEchoServer() const {
    return qxtest::ChildProcess(qxtest::ThisProgram().replace_filename("echo_server.exe"),
                                {server_name_.begin(), server_name_.end()});
  }

  const std::string id_ = std::to_string(::GetCurrentProcessId());
  const std::string server_name_ = id_ + "-server";
  const std::string client_name_ = id_ + "-%s-\xBF\xCD\xBB\xA7";  // 客户
  const char* const server_ = server_name_.c_str();
  const char* const client_ = client_name_.c_str();
};

TEST_F(Endpoint, TwoProcessesConnectExchangeAndDisconnect) {
  IPCCopydataClient client(client_, server_);
  Recorder heard(client);
  while (DispatchOne() != WM_TIMER) continue;
  EXPECT_EQ(heard.Take(), Events());

  qxtest::ChildProcess server = StartEchoServer();
  while (heard.events.empty()) DispatchOne();
  EXPECT_EQ(heard.Take(), Events{"connected " + server_name_});
  EXPECT_FALSE(StopConnecting(client));

  for (const size_t size : {0, 5, 8 << 20}) {
    SCOPED_TRACE(size);
    IPC_MSG_STRUCT message = OfType(kAppType);
    message.param = 41;
    message.data.resize(size);
    for (size_t i = 0; i < size; ++i) message.data[i] = static_cast<char>(i % 251);
    EXPECT_TRUE(client.SendIPCMessage(message));
    EXPECT_EQ(heard.Take(), Events{"7 from " + server_name_});
    EXPECT_EQ(heard.last.param, 42);
    EXPECT_TRUE(heard.last.data == message.data);
  }

  ASSERT_TRUE(client.SendIPCMessage(OfType(IPC::kMsgUnregister)));
  EXPECT_EQ(server.Wait(), 0u);
}

TEST_F(Endpoint, ASendToAKilledPeerFails) {
  qxtest::ChildProcess server = StartEchoServer();
  IPCCopydataClient client(client_, server_);
  while (!client.ConnectServer()) DispatchOne();
  server.Kill();
  EXPECT_FALSE(client.SendIPCMessage(OfType(kAppType)));
  EXPECT_FALSE(client.ConnectServer());
}

TEST_F(Endpoint, ASendThatFindsAWindowButIsNeverDeliveredFails) {
  // The server's thread ends, and takes the window along, while the request waits in its queue.
  std::optional<IPCCopydataServer> server;
  std::promise<void> created;
  std::jthread thread([&] {
    server.emplace(server_);
    created.set_value();
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_SENDMESSAGE);
  });
  created.get_future().wait();
  EXPECT_FALSE(IPCCopydataClient(client_, server_).ConnectServer());

  thread.join();
  EXPECT_TRUE(server->Init());
  EXPECT_TRUE(IPCCopydataClient(client_, server_).ConnectServer());
}

TEST_F(Endpoint, OnlyARegisteredClientIsAcknowledgedButAnyIsHeard) {
  IPCCopydataServer server(server_);
  IPCCopydataClient client(client_, server_);
  Recorder at_server(server);
  Recorder at_client(client);

  IPC_MSG_STRUCT forged = OfType(kAppType);
  forged.sender = "somebody else";
  EXPECT_TRUE(client.ConnectServer());
  EXPECT_TRUE(client.SendIPCMessage(forged));
  EXPECT_TRUE(client.SendIPCMessage(OfType(IPC::kMsgNone)));
  EXPECT_EQ(at_server.Take(), (Events{"connected " + client_name_, "7 from " + client_name_}));
  EXPECT_EQ(at_client.Take(), Events());

  server.RegClient(client_);
  EXPECT_TRUE(client.ConnectServer());
  EXPECT_EQ(at_server.Take(), Events{"connected " + client_name_});
  EXPECT_EQ(at_client.Take(), Events{"connected " + server_name_});

  EXPECT_TRUE(client.Init());
  EXPECT_FALSE(StopConnecting(client));
  client.SetServer("another");
  EXPECT_TRUE(StopConnecting(client));
}

TEST_F(Endpoint, AnAcknowledgementCountsOnlyFromTheServer) {
  const struct {
    const char* server;
    std::string sender;
    bool accepted;
  } kCases[] = {
      {"Main", "mAIN", true},
      {"Main", "Other", false},
      {"Main", std::string("Main\0x", 6), false},
      {"", "", false},
      // Two characters whose second bytes are 'A' and 'a'.
      {"\x81\x41", "\x81\x61", false},
  };
  for (const auto& [server, sender, accepted] : kCases) {
    SCOPED_TRACE(sender);
    IPCCopydataClient client(client_, server);
    Recorder heard(client);
    rav::VexEncoder encoder;
    OfType(IPC::kMsgConnected).encodeAs(sender, encoder);
    SendRaw(client, Written(encoder));
    EXPECT_EQ(heard.Take(), accepted ? Events{"connected " + sender} : Events());
    EXPECT_EQ(StopConnecting(client), !accepted);
  }
}

TEST_F(Endpoint, TheTableNumbersEveryEntryAndDropsTheLowestOfAName) {
  IPCCopydataServer server(server_);
  IPCCopydataClient client(client_, server_);
  Recorder heard(server);
  EXPECT_EQ(server.RegClient(client_), 0u);
  EXPECT_EQ(server.RegClient(client_), 1u);

  client.SendIPCMessage(OfType(IPC::kMsgUnregister));
  EXPECT_EQ(heard.Take(), Events{"4 from " + client_name_});
  EXPECT_EQ(server.GetClentName(0), "");
  EXPECT_EQ(server.GetClentName(1), client_name_);
  EXPECT_FALSE(server.SendIPCMessage(0, OfType(kAppType)));
  EXPECT_TRUE(server.FeedBackClient(client_));
  server.UnRegClient(1u);
  EXPECT_FALSE(server.FeedBackClient(client_));
  EXPECT_EQ(heard.Take(), Events());

  EXPECT_EQ(server.RegClient("absent"), 2u);
  EXPECT_FALSE(server.FeedBackClient("absent"));
  EXPECT_EQ(heard.Take(), Events{"no absent"});
  // 找不到对应客户端
  EXPECT_EQ(heard.last_error, Bytes("D5 D2 B2 BB B5 BD B6 D4 D3 A6 BF CD BB A7 B6 CB"));
  EXPECT_EQ(heard.last.sender, "");

  server.UnInit();
  EXPECT_EQ(server.GetClentName(2), "");
  EXPECT_EQ(server.RegClient(client_), 3u);
}

TEST(ClientTable, AnAcknowledgementGoesToTheFirstEntryOfTheNameButNeverToNumberAllOnes) {
  constexpr uint32_t kAllOnes = 4294967295;
  const qx::detail::ClientTable clients = {{3, "a"}, {5, "b"}, {9, "a"}, {kAllOnes, "c"}};
  const struct {
    const char* name;
    std::optional<uint32_t> found, acknowledged;
  } kCases[] = {
      {"a", 3, 3}, {"b", 5, 5}, {"c", kAllOnes, std::nullopt}, {"d", {}, {}}, {nullptr, {}, {}}};
  for (const auto& [name, found, acknowledged] : kCases) {
    SCOPED_TRACE(name ? name : "null");
    EXPECT_EQ(qx::detail::FindClient(clients, name), found);
    EXPECT_EQ(qx::detail::ClientToAcknowledge(clients, name), acknowledged);
  }
}

TEST_F(Endpoint, GarbageIsLoggedAndTheNextMessageServed) {
  qxtest::FrameworkLog log;
  IPCCopydataServer server(server_);
  IPCCopydataClient client(client_, server_);
  const std::pair<CIPCCDObject&, std::string> kEndpoints[] = {{server, "IPCCopydataServer"},
                                                              {client, "IPCCopydataClient"}};
  for (const auto& [endpoint, kind] : kEndpoints) {
    Recorder heard(endpoint);
    SendRaw(endpoint, "");
    ::SendMessageW(endpoint.GetSafeHwnd(), WM_COPYDATA, 0, 0);
    SendRaw(endpoint, Bytes("06 05 41"));
    SendRaw(endpoint, Bytes("06 00") + std::string(1 << 20, '\x0A'));
    SendRaw(endpoint, Bytes("06 01 41 10 07"));
    EXPECT_EQ(log.Take(),
              qxtest::LogLines(2, "ERROR fw::ipc::" + kind + "::OnCopyData|vex decode exp."));
    EXPECT_EQ(heard.Take(), Events{"7 from A"});
  }
}

TEST_F(Endpoint, NamesOf128BytesOrNoneAreRefused) {
  const std::string longest = id_ + std::string(127 - id_.size(), 'n');
  const std::string too_long = longest + 'n';
  IPCCopydataServer server(longest.c_str());
  IPCCopydataClient client(client_, longest.c_str());
  EXPECT_TRUE(client.ConnectServer());

  for (const char* name : {too_long.c_str(), "", static_cast<const char*>(nullptr)}) {
    EXPECT_FALSE(IPCCopydataServer(name).Init());
    EXPECT_FALSE(client.CheckClientExist(name));
    client.SetServer(name);
    EXPECT_FALSE(client.ConnectServer());
    EXPECT_FALSE(client.SendIPCMessage(OfType(kAppType)));
  }
}

TEST_F(Endpoint, WithoutItsWindowItSendsButIsNotFound) {
  IPCCopydataServer server(server_);
  IPCCopydataClient client(client_, server_);
  const HWND window = client.GetSafeHwnd();
  EXPECT_TRUE(client.Init());
  EXPECT_EQ(client.GetSafeHwnd(), window);

  client.UnInit();
  EXPECT_EQ(client.GetSafeHwnd(), nullptr);
  EXPECT_FALSE(server.CheckClientExist(client_));
  EXPECT_FALSE(ClassExists(client_name_));
  EXPECT_TRUE(client.SendIPCMessage(OfType(kAppType)));

  EXPECT_TRUE(client.Init());
  EXPECT_TRUE(server.CheckClientExist(client_));
  EXPECT_TRUE(StopConnecting(client));
}

TEST_F(Endpoint, NoOtherProcessClosesItsWindows) {
  const struct {
    const wchar_t* how;
    UINT message;
    WPARAM wparam;
  } kRequests[] = {
      {L"post", WM_CLOSE, 0},
      {L"notify", WM_CLOSE, 0},
      {L"post", WM_SYSCOMMAND, SC_CLOSE},
      {L"notify", WM_SYSCOMMAND, SC_CLOSE},
      // The system ignores the low four bits of a system command.
      {L"post", WM_SYSCOMMAND, SC_CLOSE | 0xF},
      // Answered by a loop that takes nothing but mouse input until the button is let go.
      {L"post", WM_NCRBUTTONDOWN, HTCAPTION},
      // Under Wine only, a system command of its own opens a dialog box about it.
      {L"post", WM_SYSCOMMAND, SC_SCREENSAVE + 1},
  };
  for (const auto& [how, message, wparam] : kRequests) {
    std::wstring arguments =
        std::wstring(how) + L' ' + std::to_wstring(message) + L' ' + std::to_wstring(wparam);
    SCOPED_TRACE(arguments);
    IPCCopydataServer server(server_);
    IPCCopydataClient client(client_, server_);
    Recorder heard(server);
    StopConnecting(client);

    for (const HWND window : {server.GetSafeHwnd(), client.GetSafeHwnd()}) {
      arguments += L' ' + std::to_wstring(reinterpret_cast<uintptr_t>(window));
    }
    qxtest::ChildProcess requester(qxtest::ThisProgram().replace_filename("close_requester.exe"),
                                   arguments);
    ASSERT_EQ(requester.Wait(), 0u);
    DispatchQueued();

    EXPECT_TRUE(client.CheckClientExist(server_));
    EXPECT_TRUE(server.CheckClientExist(client_));
    EXPECT_TRUE(client.SendIPCMessage(OfType(kAppType)));
    EXPECT_EQ(heard.Take(), Events{"7 from " + client_name_});
  }
}

TEST_F(Endpoint, AWindowThatTheHostEndedIsNeitherFoundNorNamedUntilInit) {
  ClosableServer closing(client_);
  ClosableServer witness(server_);
  const HWND window = closing.GetSafeHwnd();
  ::SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(closing.GetSafeHwnd(), window);

  ::SendMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_FALSE(::IsWindow(window));
  EXPECT_EQ(closing.GetSafeHwnd(), nullptr);
  EXPECT_FALSE(witness.CheckClientExist(client_));
  EXPECT_TRUE(closing.SendIPCMessage(server_, OfType(kAppType)));

  EXPECT_TRUE(closing.Init());
  EXPECT_TRUE(witness.CheckClientExist(client_));
  EXPECT_TRUE(closing.SendIPCMessage(server_, OfType(kAppType)));
  EXPECT_EQ(witness.senders, (std::vector<HWND>{nullptr, closing.GetSafeHwnd()}));
}

TEST_F(Endpoint, CopiesNeverShareAWindow) {
  IPCCopydataServer server(server_);
  Recorder heard(server);
  server.RegClient(server_);
  const HWND window = server.GetSafeHwnd();
  {
    IPCCopydataServer copy = server;
    EXPECT_EQ(copy.GetSafeHwnd(), nullptr);
    EXPECT_TRUE(copy.Init());
    EXPECT_NE(copy.GetSafeHwnd(), window);
  }
  server = std::as_const(server);
  EXPECT_EQ(server.GetSafeHwnd(), window);

  IPCCopydataServer target(client_);
  target = server;
  EXPECT_EQ(target.GetSafeHwnd(), nullptr);
  EXPECT_FALSE(ClassExists(client_name_));
  EXPECT_TRUE(target.SendIPCMessage(0, OfType(kAppType)));
  EXPECT_EQ(heard.Take(), Events{"7 from " + server_name_});

  server.UnInit();
  EXPECT_FALSE(ClassExists(server_name_));
}

}  // namespace
