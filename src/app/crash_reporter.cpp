#include "qxutil/app/crash_reporter.h"

#include <cstddef>
#include <cstdint>

#include "base/find_function.h"
#include "base/module_path.h"
#include "qxutil/logmgr/log_statement.h"
#include "win/version_resource.h"

// After <windows.h>, which it needs.
#include <dbghelp.h>

namespace {

constexpr wchar_t kLibraryName[] = L"CrashRpt.dll";

constexpr uint32_t kSmallDump =
    MiniDumpWithHandleData | MiniDumpWithUnloadedModules | MiniDumpWithIndirectlyReferencedMemory;
constexpr uint32_t kFullDump = kSmallDump | MiniDumpWithFullMemory;

// What the library's install function reads. Every byte that we have no use for must be zero, so
// the gaps are spelled out and nothing is left to padding.
struct InstallRecord {
  uint16_t size = sizeof(InstallRecord);
  std::byte unused1[6] = {};
  const wchar_t* text1;
  const wchar_t* text2;
  std::byte unused2[16] = {};
  const wchar_t* text4;
  std::byte unused3[40] = {};
  const wchar_t* text5;
  std::byte unused4[8] = {};
  uint32_t dump_kind;
  std::byte unused5[132] = {};
  const wchar_t* text3;
};

static_assert(sizeof(InstallRecord) == 248);
static_assert(offsetof(InstallRecord, text1) == 8);
static_assert(offsetof(InstallRecord, text2) == 16);
static_assert(offsetof(InstallRecord, text4) == 40);
static_assert(offsetof(InstallRecord, text5) == 88);
static_assert(offsetof(InstallRecord, dump_kind) == 104);
static_assert(offsetof(InstallRecord, text3) == 240);

// The library exports its functions by number only.
template <class Function>
struct Export {
  WORD ordinal;
};

constexpr Export<int(InstallRecord*)> kInstall = {7};
constexpr Export<void()> kUninstall = {9};
constexpr Export<void(wchar_t*, unsigned)> kGetLastErrorText = {23};
constexpr Export<void(wchar_t*)> kSetXua = {29};
constexpr Export<void(char (*)[64], int)> kSetGuid = {30};

// The library is optional, so the current folder and PATH are not searched: wherever it is not
// installed, anybody's file of that name would be run.
HMODULE LoadCrashLibrary() {
  const HMODULE library = ::LoadLibraryExW(kLibraryName, nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
  if (library) return library;
  const std::wstring beside_us = qx::detail::ModuleFolder(qx::detail::ThisModule()) + kLibraryName;
  return ::LoadLibraryExW(beside_us.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

// Never unloaded: the process's crash handler lives in it.
HMODULE CrashLibrary() {
  static const HMODULE library = LoadCrashLibrary();
  return library;
}

// Null if the library or the function is missing.
template <class Function>
Function* Find(Export<Function> function) {
  return qx::detail::FindFunction<Function>(CrashLibrary(), MAKEINTRESOURCEA(function.ordinal));
}

std::wstring LastErrorText() {
  wchar_t text[MAX_PATH + 1] = {};
  if (const auto get = Find(kGetLastErrorText)) get(text, MAX_PATH);
  return text;
}

}  // namespace

CrashReporter::~CrashReporter() { Uninit(); }

int CrashReporter::Init(const std::wstring& text1, const std::wstring& text2,
                        const std::wstring& text3, const std::wstring& text4,
                        const std::wstring& text5, bool full_dump) {
  InstallRecord record = {
      .text1 = text1.c_str(),
      .text2 = text2.c_str(),
      .text4 = text4.c_str(),
      .text5 = text5.c_str(),
      .dump_kind = full_dump ? kFullDump : kSmallDump,
      .text3 = text3.c_str(),
  };
  const auto install = Find(kInstall);
  if (!install || install(&record) != 0) {
    const std::wstring reason =
        install ? LastErrorText() : std::wstring(kLibraryName) + L" is missing or unusable";
    FW_LOG_W(kError, L"CrashReporter::Init") << L"Crash注册失败, crInstall error:" << reason;
    return 0;
  }
  installed_ = 1;
  return 1;
}

int CrashReporter::IsInited() const { return installed_; }

void CrashReporter::SetGUID(char (*guid)[64], int value) {
  if (const auto set = Find(kSetGuid)) set(guid, value);
}

void CrashReporter::SetXUA(wchar_t* text) {
  if (const auto set = Find(kSetXua)) set(text);
}

void CrashReporter::Uninit() {
  if (const auto uninstall = Find(kUninstall)) uninstall();
}

std::wstring CrashReporter::GetProductName(const std::wstring& name) {
  const auto resource = qx::detail::ReadVersionResource(name + L".exe");
  const auto product =
      qx::detail::FindVersionText(resource.block.Get(), L"\\StringFileInfo\\080404b0\\ProductName");
  return std::wstring(product.value_or(L""));
}
