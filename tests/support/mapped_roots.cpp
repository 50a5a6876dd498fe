#include "support/mapped_roots.h"

#include <windows.h>

#include <stdexcept>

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

bool Holds(const fs::path& file, const std::string& token) {
  try {
    return ReadBytes(file) == token;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

MappedRoots::MappedRoots(const fs::path& drive_folder, const fs::path& server_folder)
    : drive_folder_(drive_folder), share_folder_(server_folder / "share") {
  try {
    fs::create_directories(drive_folder_);
    fs::create_directories(share_folder_);
    const std::string devices = DeviceFolder();
    for (char letter = 'q'; letter < 'z' && drive_link_.empty(); ++letter) {
      const std::wstring root = {wchar_t(letter), L':', L'\\'};
      if (::GetFileAttributesW(root.c_str()) != INVALID_FILE_ATTRIBUTES) continue;
      const std::string link = devices + letter + ':';
      if (MakeLink(drive_folder_, link)) {
        drive_link_ = link;
        drive_ = {wchar_t(letter - 'a' + 'A'), L':'};
      }
    }
    if (drive_link_.empty()) throw std::runtime_error("no free drive letter");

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
      L"\\",
      L"/",
      L"\\..",
      L"\\.\\",
      L"..",
      share_,
      share_ + L"\\",
      L"//" + server_ + L"/share/sub/..",
      L"\\\\?\\UNC\\" + server_ + L"\\share\\",
      L"\\\\" + server_,
  };
}

void MappedRoots::Fill() const {
  WriteTreeIn(drive_folder_, Contents(Token(drive_)));
  WriteTreeIn(share_folder_, Contents(Token(share_)));
}

bool MappedRoots::InPlace() const {
  return fs::current_path() == fs::path(drive_ + L"\\sub") &&
         Holds(drive_folder_ / kToken, Token(drive_)) &&
         Holds(drive_ + L"\\" + kToken, Token(drive_)) &&
         Holds(std::wstring(L"\\") + kToken, Token(drive_)) &&
         Holds(share_folder_ / kToken, Token(share_)) &&
         Holds(share_ + L"\\" + kToken, Token(share_));
}

bool MappedRoots::Untouched() const {
  try {
    return ReadTreeIn(drive_folder_) == Contents(Token(drive_)) &&
           ReadTreeIn(share_folder_) == Contents(Token(share_));
  } catch (const fs::filesystem_error&) {
    return false;  // A root's folder is gone.
  }
}

}  // namespace qxtest
