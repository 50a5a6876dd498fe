#include "support/mapped_roots.h"

#include <windows.h>

#include <stdexcept>
#include <string_view>
#include <tuple>
#include <utility>

#include "qxutil/base/scoped_resource.h"
#include "support/host.h"

namespace qxtest {
namespace {

namespace fs = std::filesystem;

// In each root, with a text that only this process writes there.
constexpr wchar_t kToken[] = L"mapped";

// Wine keeps its drive letters as links in the prefix's folder "dosdevices", and its servers as
// folders or links in "dosdevices/unc".
std::string DeviceFolder() {
  constexpr std::string_view kSystemDrive = "/dosdevices/c:/";
  std::string folder = HostPath(L"C:\\");
  if (!folder.ends_with(kSystemDrive)) throw std::runtime_error("no drive links in " + folder);
  folder.resize(folder.size() - std::string_view("c:/").size());
  return folder;
}

// -T: if `link` is a folder already, ln would otherwise put the link inside it.
bool MakeLink(const fs::path& target, const std::string& link) {
  return RunOnHost({"ln", "-sT", "--", HostPath(target), link}) == 0;
}

// Maps a free drive letter to `folder`: the letter, as "Q:", and the host's name of its link.
// Tests that map drives run side by side, a few seconds each: every letter that no drive has may be
// needed. B: stays free for the tests of a missing drive.
std::pair<std::wstring, std::string> MapFreeDrive(const fs::path& folder) {
  const std::string devices = DeviceFolder();
  for (char letter = 'd'; letter < 'z'; ++letter) {
    const std::wstring root = {wchar_t(letter), L':', L'\\'};
    if (::GetFileAttributesW(root.c_str()) != INVALID_FILE_ATTRIBUTES) continue;
    const std::string link = devices + letter + ':';
    if (MakeLink(folder, link)) return {{wchar_t(letter - 'a' + 'A'), L':'}, link};
  }
  throw std::runtime_error("no free drive letter");
}

std::string Token(const std::wstring& root) {
  return "the " + fs::path(root).string() + " of process " +
         std::to_string(::GetCurrentProcessId());
}

Tree Contents(const std::string& token) {
  Tree tree = SampleTree();
  tree[L"sub\\"];
  tree[kToken] = token;
  return tree;
}

// ReadTreeIn() of a root's folder, which would follow the links in "l" for ever.
Tree ReadRootTree(const fs::path& folder) {
  Tree tree;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    const std::wstring name = entry.path().filename().native();
    if (name == L"l") continue;
    if (!entry.is_directory()) {
      tree[name] = ReadBytes(entry.path());
      continue;
    }
    tree[name + L'\\'];
    for (const auto& [inner, bytes] : ReadTreeIn(entry.path())) tree[name + L'\\' + inner] = bytes;
  }
  return tree;
}

bool Holds(const fs::path& file, const std::string& token) {
  try {
    return ReadBytes(file) == token;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

MappedRoots::MappedRoots(const fs::path& drive_folder, const fs::path& server_folder)
    : drive_folder_(drive_folder),
      share_folder_(server_folder / "share"),
      outside_folder_(server_folder / "outside") {
  try {
    fs::create_directories(drive_folder_);
    fs::create_directories(share_folder_);
    std::tie(drive_, drive_link_) = MapFreeDrive(drive_folder_);
    const std::string devices = DeviceFolder();
    server_ = L"qxroots-" + std::to_wstring(::GetCurrentProcessId());
    const std::string link = devices + "unc/" + fs::path(server_).string();
    RunOnHost({"mkdir", "-p", devices + "unc"});
    if (!MakeLink(server_folder, link)) throw std::runtime_error("the server name is taken");
    server_link_ = link;
    share_ = L"\\\\" + server_ + L"\\share";

    Fill();
    original_folder_ = fs::current_path();
    fs::current_path(drive_ + L"\\sub");
    if (!InPlace()) throw std::runtime_error("the mapped roots do not lead to their folders");
  } catch (...) {
    Release();
    throw;
  }
}

MappedRoots::~MappedRoots() { Release(); }

void MappedRoots::Release() {
  std::error_code ignored;
  if (!original_folder_.empty()) fs::current_path(original_folder_, ignored);
  // unlink removes one name, and never a folder.
  if (!drive_link_.empty()) RunOnHost({"unlink", drive_link_});
  if (!server_link_.empty()) RunOnHost({"unlink", server_link_});
  original_folder_.clear();
  drive_link_.clear();
  server_link_.clear();
}

MappedDrive::MappedDrive(const fs::path& folder) { std::tie(drive_, link_) = MapFreeDrive(folder); }

// unlink removes one name, and never a folder.
MappedDrive::~MappedDrive() { RunOnHost({"unlink", link_}); }

bool MappedDrive::AwaitNamesByIt() const {
  // Wine reads its drives again when the clock's second has changed; nothing tells when.
  constexpr DWORD kPollMilliseconds = 50;
  constexpr int kPolls = 200;
  const std::wstring root = drive_ + L'\\';
  for (int poll = 0; poll < kPolls; ++poll) {
    const qx::ScopedKernelHandle folder(
        ::CreateFileW(root.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    wchar_t name[MAX_PATH] = {};
    const DWORD length = ::GetFinalPathNameByHandleW(folder.Get(), name, MAX_PATH, VOLUME_NAME_DOS);
    if (length < MAX_PATH && std::wstring_view(name, length) == L"\\\\?\\" + root) return true;
    ::Sleep(kPollMilliseconds);
  }
  return false;
}

std::vector<std::wstring> MappedRoots::RootNames() const {
  const std::wstring& d = drive_;
  return {
      d + L"\\",
      d + L"/",
      d,  // Its current folder is "sub", but a listing reads it as the root.
      d + L"..",
      d + L"\\..",
      d + L"\\.",
      d + L"/sub/../..",
      L"\\\\?\\" + d + L"\\",
      L"\\\\.\\" + d + L"\\",
      L"\\\\?\\" + d + L"\\sub\\..",
      L"\\\\?\\" + d,
      L"\\\\.\\" + d,
      L"\\\\.\\" + d + L"\\w\\..",
      L"\\??\\" + d + L"\\",
      L"\\??\\" + d,
      L"\\\\?\\GLOBALROOT\\??\\" + d + L"\\",
      L"\\",
      L"\\..",
      L"\\.\\",
      L"..",
      share_,
      share_ + L"\\",
      L"\\\\" + server_ + L"/share/sub/..",
      L"\\\\?\\UNC\\" + server_ + L"\\share\\",
      L"\\??\\UNC\\" + server_ + L"\\share",
      L"\\??\\UNC\\" + server_ + L"\\share\\",
      L"\\\\" + server_,
  };
}

std::vector<std::wstring> MappedRoots::LinkNames() const {
  std::vector<std::wstring> names;
  for (const wchar_t* link : {L"\\l\\root", L"\\l\\out"}) {
    names.push_back(drive_ + link);
    names.push_back(L"\\??\\" + drive_ + link);
    names.push_back(L"\\\\?\\" + drive_ + link + L"\\");
  }
  return names;
}

void MappedRoots::Fill() const {
  WriteTreeIn(drive_folder_, Contents(Token(drive_)));
  WriteTreeIn(share_folder_, Contents(Token(share_)));
  WriteTreeIn(outside_folder_, SampleTree());
  fs::create_directories(drive_folder_ / "l");
  for (const auto& [link, target] : {std::pair(drive_folder_ / "l" / "root", drive_folder_),
                                     std::pair(drive_folder_ / "l" / "out", outside_folder_)}) {
    const DWORD attributes = ::GetFileAttributesW(link.c_str());
    const bool is_link =
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
    if (!is_link && !MakeLink(target, HostPath(link))) {
      throw std::runtime_error("cannot link " + link.string());
    }
  }
}

bool MappedRoots::InPlace() const {
  return fs::current_path() == fs::path(drive_ + L"\\sub") &&
         Holds(drive_folder_ / kToken, Token(drive_)) &&
         Holds(drive_ + L"\\" + kToken, Token(drive_)) &&
         Holds(std::wstring(L"\\") + kToken, Token(drive_)) &&
         Holds(share_folder_ / kToken, Token(share_)) &&
         Holds(share_ + L"\\" + kToken, Token(share_));
}

bool MappedRoots::UntouchedBy(const std::function<void()>& act) const {
  Fill();
  if (!InPlace()) return false;
  act();
  return Untouched();
}

bool MappedRoots::Untouched() const {
  try {
    return ReadRootTree(drive_folder_) == Contents(Token(drive_)) &&
           ReadTreeIn(share_folder_) == Contents(Token(share_)) &&
           ReadTreeIn(outside_folder_) == SampleTree();
  } catch (const fs::filesystem_error&) {
    return false;  // A root's folder is gone.
  }
}

}  // namespace qxtest
