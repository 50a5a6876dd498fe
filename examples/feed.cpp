// The client's second process: `feed --server=NAME` connects to it and hands out a few trades.

#include <qxutil/qxutil.h>

#include <deque>

#include "trade.h"

namespace {

constexpr qx::TimeDelta kPatience = qx::TimeDelta::FromMinutes(1);

class Feed : public fw::ipc::IPCCopyDataHandler {
 public:
  explicit Feed(const std::string& server) : endpoint_((server + ".feed").c_str(), server.c_str()) {
    endpoint_.SetIPCCopyDataHandler(this);
  }

  /// True if the client took every trade.
  bool Run() {
    qx::MessageLoop::current()->PostDelayedTask(FROM_HERE, run_loop_.QuitClosure(), kPatience);
    if (endpoint_.ConnectServer()) run_loop_.Run();
    return trades_.empty();
  }

 private:
  void OnIPCMessage(IPC::IPC_MSG_STRUCT& message) override {
    if (message.type != kAskForTrade) return;
    if (trades_.empty()) {
      endpoint_.SendIPCMessage(MessageOfType(kNoMoreTrades));
      run_loop_.Quit();
    } else if (endpoint_.SendIPCMessage(trades_.front().ToMessage())) {
      trades_.pop_front();
    }
  }

  void OnPeerConnected(std::string) override {}

  void OnPeerNotFound(std::string, std::string, const IPC::IPC_MSG_STRUCT&) override {
    run_loop_.Quit();
  }

  std::deque<Trade> trades_ = {
      {"600000.sh", 1'200'000}, {"000001.sz", 48'500}, {"600519.sh", 1'500}};
  qx::RunLoop run_loop_;
  fw::ipc::IPCCopydataClient endpoint_;
};

}  // namespace

int main() {
  const qx::AtExitManager at_exit;
  qx::MessageLoop loop(qx::MessageLoop::TYPE_UI);
  Feed feed(qx::CommandLine::ForCurrentProcess()->GetSwitchValueASCII("server"));
  return feed.Run() ? 0 : 1;
}
