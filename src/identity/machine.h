#pragma once

// The seam between working out a machine's identity and asking its devices, WMI and registry.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "qxutil/base/windows.h"

namespace qx::detail {

/// A property of a WMI object. The first kind stands for null, missing and every other type.
using WmiValue = std::variant<std::monostate, int, std::wstring>;

inline constexpr size_t kAllResults = SIZE_MAX;

/// An open device, closed with this object.
class Device {
 public:
  virtual ~Device() = default;

  /// Sends one control request. On failure GetLastError() says why.
  virtual bool Control(DWORD code, std::span<const std::byte> request, std::span<char> reply) = 0;

  /// The handle's value, for error messages.
  virtual int HandleValue() const = 0;
};

class Machine {
 public:
  virtual ~Machine() = default;

  /// Null on failure, and GetLastError() then says why.
  virtual std::unique_ptr<Device> OpenDevice(const std::string& path, DWORD access,
                                             DWORD sharing) = 0;

  /// `property` of each of the first `limit` objects that the WQL `query` finds; none on failure.
  virtual std::vector<WmiValue> Select(const std::wstring& query, const wchar_t* property,
                                       size_t limit) = 0;

  /// These take keys below HKEY_LOCAL_MACHINE, and give nothing if they cannot read.
  virtual std::optional<DWORD> CountSubkeys(const std::wstring& key) = 0;
  virtual std::optional<std::wstring> ReadText(const std::wstring& key, const wchar_t* name) = 0;
  virtual std::optional<DWORD> ReadNumber(const std::wstring& key, const wchar_t* name) = 0;
};

/// The real machine, for the calling thread only. From its first Select() until it is destroyed it
/// keeps COM initialised and holds one connection to WMI.
std::unique_ptr<Machine> OpenThisMachine();

}  // namespace qx::detail
