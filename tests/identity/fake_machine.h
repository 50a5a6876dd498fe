#pragma once

// A machine made by hand. Sizes and offsets here are numbers on purpose: they are what the drivers
// expect, whatever the compiler makes of the system's records.

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "identity/machine.h"

namespace qx::detail {

/// A storage device descriptor that ends with its serial number, without a terminator.
inline std::string Descriptor(const std::string& serial, uint32_t offset = 40) {
  std::string reply(40, '\0');
  std::memcpy(&reply[24], &offset, sizeof(offset));
  return reply + serial;
}

/// The 512 bytes of IDENTIFY data, with both texts padded as a drive pads them.
inline std::string IdentifyData(std::string serial, std::string model) {
  std::string data(512, '#');
  serial.resize(20, ' ');
  model.resize(40, ' ');
  data.replace(20, 20, serial).replace(54, 40, model);
  for (size_t i = 0; i < data.size(); i += 2) std::swap(data[i], data[i + 1]);
  return data;
}

class FakeMachine : public Machine {
 public:
  using Replies = std::map<DWORD, std::string>;

  struct Request {
    std::string path;
    DWORD access, sharing, code;
    std::string bytes;
    size_t reply_size;
  };

  static constexpr int kHandleValue = 44;

  /// What is not listed fails: a device with ERROR_ACCESS_DENIED, a code with ERROR_NOT_SUPPORTED.
  std::map<std::string, Replies> devices;
  /// By "<property> of <query>".
  std::map<std::wstring, std::vector<WmiValue>> wmi;
  std::map<std::wstring, DWORD> subkey_counts;
  /// By "<key>:<name>".
  std::map<std::wstring, std::wstring> texts;
  std::map<std::wstring, DWORD> numbers;

  std::vector<Request> requests;

  std::unique_ptr<Device> OpenDevice(const std::string& path, DWORD access,
                                     DWORD sharing) override {
    ::SetLastError(ERROR_ACCESS_DENIED);
    if (!devices.contains(path)) return nullptr;
    return std::make_unique<FakeDevice>(*this, Request{path, access, sharing, 0, "", 0});
  }

  std::vector<WmiValue> Select(const std::wstring& query, const wchar_t* property,
                               size_t limit) override {
    std::vector<WmiValue> values = wmi[property + (L" of " + query)];
    values.resize(std::min(values.size(), limit));
    return values;
  }

  std::optional<DWORD> CountSubkeys(const std::wstring& key) override {
    return Find(subkey_counts, key);
  }
  std::optional<std::wstring> ReadText(const std::wstring& key, const wchar_t* name) override {
    return Find(texts, key + L":" + name);
  }
  std::optional<DWORD> ReadNumber(const std::wstring& key, const wchar_t* name) override {
    return Find(numbers, key + L":" + name);
  }

 private:
  class FakeDevice : public Device {
   public:
    FakeDevice(FakeMachine& machine, Request opened) : machine_(machine), request_(opened) {}

    bool Control(DWORD code, std::span<const std::byte> request, std::span<char> reply) override {
      request_.code = code;
      request_.bytes =
          std::string_view(reinterpret_cast<const char*>(request.data()), request.size());
      request_.reply_size = reply.size();
      machine_.requests.push_back(request_);

      const auto answer = Find(machine_.devices[request_.path], code);
      if (answer) answer->copy(reply.data(), reply.size());
      ::SetLastError(ERROR_NOT_SUPPORTED);
      return answer.has_value();
    }

    int HandleValue() const override { return kHandleValue; }

   private:
    FakeMachine& machine_;
    Request request_;
  };

  template <class Key, class Value>
  static std::optional<Value> Find(const std::map<Key, Value>& map, const Key& key) {
    return map.contains(key) ? std::optional(map.at(key)) : std::nullopt;
  }
};

}  // namespace qx::detail
