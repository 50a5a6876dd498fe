#include "identity/machine.h"

#include <utility>

#include "identity/wmi_session.h"
#include "qxutil/base/scoped_resource.h"
#include "qxutil/win/registry.h"

namespace qx::detail {
namespace {

class SystemDevice : public Device {
 public:
  explicit SystemDevice(ScopedKernelHandle handle) : handle_(std::move(handle)) {}

  bool Control(DWORD code, std::span<const std::byte> request, std::span<char> reply) override {
    DWORD returned = 0;
    return ::DeviceIoControl(handle_.Get(), code, const_cast<std::byte*>(request.data()),
                             request.size(), reply.data(), reply.size(), &returned, nullptr);
  }

  int HandleValue() const override { return ::HandleToLong(handle_.Get()); }

 private:
  ScopedKernelHandle handle_;
};

// Keeps COM usable on this thread, which stays in its apartment if it already has one.
class ScopedCom {
 public:
  ScopedCom() : initialized_(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {
    // This fails, and no harm is done, if the process has made its choice already.
    constexpr LONG kAnyService = -1;
    ::CoInitializeSecurity(nullptr, kAnyService, nullptr, nullptr, RPC_C_AUTHN_LEVEL_DEFAULT,
                           RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE, nullptr);
  }
  ScopedCom(const ScopedCom&) = delete;
  ScopedCom& operator=(const ScopedCom&) = delete;
  ~ScopedCom() {
    if (initialized_) ::CoUninitialize();
  }

 private:
  const bool initialized_;
};

template <class Value>
std::optional<Value> ReadMachineValue(const std::wstring& key, const wchar_t* name) {
  Value value = {};
  win::RegKey opened(HKEY_LOCAL_MACHINE, key.c_str(), KEY_READ);
  if (opened.ReadValue(name, &value) != ERROR_SUCCESS) return std::nullopt;
  return value;
}

class ThisMachine : public Machine {
 public:
  std::unique_ptr<Device> OpenDevice(const std::string& path, DWORD access,
                                     DWORD sharing) override {
    ScopedKernelHandle handle(
        ::CreateFileA(path.c_str(), access, sharing, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!handle) return nullptr;
    return std::make_unique<SystemDevice>(std::move(handle));
  }

  std::vector<WmiValue> Select(const std::wstring& query, const wchar_t* property,
                               size_t limit) override {
    if (!wmi_) {
      com_.emplace();
      wmi_.emplace();
    }
    std::vector<WmiValue> values;
    wmi_->Select(query, property, limit, values);
    return values;
  }

  std::optional<DWORD> CountSubkeys(const std::wstring& key) override {
    ScopedRegistryKey opened;
    DWORD count = 0;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, opened.Receive()) !=
            ERROR_SUCCESS ||
        ::RegQueryInfoKeyW(opened.Get(), nullptr, nullptr, nullptr, &count, nullptr, nullptr,
                           nullptr, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
      return std::nullopt;
    }
    return count;
  }

  std::optional<std::wstring> ReadText(const std::wstring& key, const wchar_t* name) override {
    return ReadMachineValue<std::wstring>(key, name);
  }

  std::optional<DWORD> ReadNumber(const std::wstring& key, const wchar_t* name) override {
    return ReadMachineValue<DWORD>(key, name);
  }

 private:
  std::optional<ScopedCom> com_;
  std::optional<WmiSession> wmi_;  // Last, so that it goes while COM is still there.
};

}  // namespace

std::unique_ptr<Machine> OpenThisMachine() { return std::make_unique<ThisMachine>(); }

}  // namespace qx::detail
