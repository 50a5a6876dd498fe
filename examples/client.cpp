// A small client, from start-up to shutdown. It collects trades from a second process, stores them
// on a worker thread, totals them with a plug-in's help and archives its data folder.

#include <qxutil/qxutil.h>

#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

#include "amount_formatter.h"
#include "trade.h"

namespace {

constexpr long kMaxLogSize = 1024 * 1024;
constexpr int kLogBackups = 2;
constexpr qx::TimeDelta kPollInterval = qx::TimeDelta::FromMilliseconds(50);
constexpr qx::TimeDelta kPatience = qx::TimeDelta::FromMinutes(1);

void Require(bool done, const std::string& step) {
  if (!done) throw std::runtime_error("could not " + step);
}

void Report(const std::string& news) {
  std::cout << news << std::endl;
  FW_LOG(kInfo, "client") << news;
}

qx::FilePath NewFolder(const qx::FilePath& path) {
  Require(qx::file_util::Delete(path, /*recursive=*/true) && qx::file_util::CreateDirectoryW(path),
          "make " + path.AsUTF8Unsafe());
  return path;
}

using Logs = std::unique_ptr<fw::log::LogManager, decltype(&fw::log::LogManager::Delete)>;

Logs OpenLogs(const qx::FilePath& folder) {
  Logs logs(fw::log::LogManager::Create(), &fw::log::LogManager::Delete);
  logs->InitClientLog(folder.Append(L"client.log").value(), kMaxLogSize, kLogBackups);
  logs->InitUploadLog(folder.Append(L"upload.log").value(), kMaxLogSize, kLogBackups);
  logs->InitMirelLog(folder.Append(L"mirel.log").value(), kMaxLogSize, kLogBackups);
  Report("Logging to " + folder.AsUTF8Unsafe());
  return logs;
}

/// Keeps the listed plug-ins loaded for as long as it lives.
class Plugins {
 public:
  Plugins() {
    Require(center_.LoadPlugins(), "load the plug-ins");
    Report("Loaded the plug-ins of config/plugininfos.json");
  }
  ~Plugins() { center_.UnloadPlugins(); }

  std::unique_ptr<AmountFormatter> NewFormatter() const {
    x3::IObject* object = nullptr;
    Require(x3::createObject(AmountFormatter::kClassId, AmountFormatter::kInterfaceId, &object),
            "create the plug-in's formatter");
    return std::unique_ptr<AmountFormatter>(static_cast<AmountFormatter*>(object));
  }

 private:
  PluginCenter center_;
};

/// A database of trades. It writes on a thread of its own, so the UI thread never waits for a disk.
class TradeStore {
 public:
  explicit TradeStore(const qx::FilePath& file) {
    db_.open(file.AsUTF8Unsafe().c_str());
    db_.execDML("CREATE TABLE trade (stock TEXT, shares INTEGER)");
    Require(writer_.Start(), "start the worker thread");
  }

  void Add(const Trade& trade) {
    writer_.message_loop()->PostTask(FROM_HERE,
                                     qx::Bind(&TradeStore::Write, qx::Unretained(this), trade));
  }

  /// Waits for what has been added. Only then may this thread use the connection again.
  int FinishAndTotal() {
    writer_.Stop();
    Require(!failed_, "store every trade");
    return db_.execScalar("SELECT sum(shares) FROM trade");
  }

 private:
  // A task must not let an exception out.
  void Write(const Trade& trade) try {
    SQLite3Statement insert = db_.compileStatement("INSERT INTO trade VALUES (?, ?)");
    insert.bind(1, trade.stock.c_str());
    insert.bind(2, trade.shares);
    insert.execDML();
  } catch (const SQLite3Exception& error) {
    FW_LOG(kError, "TradeStore::Write") << error.errorMessage();
    failed_ = true;
  }

  SQLite3DB db_;
  bool failed_ = false;
  qx::Thread writer_{"TradeStore"};  // Last, so that it stops before the rest goes.
};

qx::win::ScopedHandle StartFeed(const std::string& server) {
  std::wstring command =
      L'"' + fw::system_util::GetAPPBinPath() + L"feed.exe\" --server=" + qx::ASCIIToWide(server);
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION started;
  Require(::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                           &startup, &started),
          "start the feed");
  ::CloseHandle(started.hThread);
  return qx::win::ScopedHandle(started.hProcess);
}

/// Starts the feed and, once that has connected, asks it for a trade at every tick of a timer.
class Collector : public fw::ipc::IPCCopyDataHandler, public qx::win::ObjectWatcher::Delegate {
 public:
  explicit Collector(TradeStore& store) : store_(store) { endpoint_.SetIPCCopyDataHandler(this); }

  /// Runs this thread's loop until the feed has ended.
  void Run() {
    Require(endpoint_.GetSafeHwnd(), "open the endpoint");
    const qx::win::ScopedHandle feed = StartFeed(name_);
    qx::win::ObjectWatcher feed_watcher;
    Require(feed_watcher.Watch(feed.Get(), this), "watch the feed");
    qx::MessageLoop::current()->PostDelayedTask(FROM_HERE, run_loop_.QuitClosure(), kPatience);
    run_loop_.Run();
    Require(has_every_trade_, "get every trade from the feed");
  }

 private:
  void OnPeerConnected(std::string peer) override {
    if (poll_.IsRunning()) return;
    const uint32_t feed = endpoint_.RegClient(peer.c_str());
    endpoint_.FeedBackClient(peer.c_str());
    poll_.Start(FROM_HERE, kPollInterval, qx::Bind(&Collector::Ask, qx::Unretained(this), feed));
    Report("The feed has connected");
  }

  void Ask(uint32_t feed) { endpoint_.SendIPCMessage(feed, MessageOfType(kAskForTrade)); }

  void OnIPCMessage(IPC::IPC_MSG_STRUCT& message) override {
    if (message.type == kNoMoreTrades) {
      has_every_trade_ = true;
      poll_.Stop();
    } else if (message.type == kTrade) {
      const std::optional<Trade> trade = Trade::FromMessage(message);
      if (!trade) return;
      Report(qx::StringPrintf("Received %d shares of %s", trade->shares, trade->stock.c_str()));
      store_.Add(*trade);
    }
  }

  void OnPeerNotFound(std::string peer, std::string, const IPC::IPC_MSG_STRUCT&) override {
    FW_LOG(kWarning, "Collector") << peer << " has gone";
    poll_.Stop();
  }

  void OnSignaled(HANDLE /*feed*/) override { run_loop_.Quit(); }

  TradeStore& store_;
  const std::string name_ = "example." + qx::CreateGuidString();
  fw::ipc::IPCCopydataServer endpoint_{name_.c_str()};
  qx::Timer poll_{/*retain_user_task=*/false, /*is_repeating=*/true};
  qx::RunLoop run_loop_;
  bool has_every_trade_ = false;
};

int CollectTrades(const qx::FilePath& database) {
  TradeStore store(database);
  Collector(store).Run();
  return store.FinishAndTotal();
}

// Each part goes before those that it uses, by the order of the declarations.
void RunClient() {
  const qx::FilePath home(fw::system_util::GetHomePath());
  const Logs logs = OpenLogs(NewFolder(home.Append(L"logs")));
  qx::MessageLoop ui_loop(qx::MessageLoop::TYPE_UI);
  const Plugins plugins;

  const qx::FilePath data = NewFolder(home.Append(L"data"));
  const int shares = CollectTrades(data.Append(L"trades.db"));
  Report("Stored " + plugins.NewFormatter()->Format(shares) + " shares in data/trades.db");

  Require(fw::CompressDirToZip(data.value(), L"data.zip", home.value(), nullptr) == qx::kZipOk,
          "archive the data folder");
  Report("Archived data/ as data.zip");
  FW_LOG(kMirel, "client") << "shares|" << shares;
}

}  // namespace

int main() {
  try {
    const qx::AtExitManager at_exit;
    RunClient();
  } catch (const std::exception& error) {
    std::cerr << "Failed: " << error.what() << '\n';
    return 1;
  } catch (const SQLite3Exception& error) {
    std::cerr << "Failed: " << error.errorMessage() << '\n';
    return 1;
  }
  std::cout << "Shut down\n";
  return 0;
}
