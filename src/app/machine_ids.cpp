#include "qxutil/app/machine_ids.h"

#include <algorithm>

#include "base/answer_cache.h"
#include "qxutil/base/windows.h"
#include "qxutil/identity/device_info.h"
#include "strings/hex_codec.h"

// After <windows.h>, which it needs.
#include <nb30.h>

namespace fw::system_util {
namespace {

// The system follows the status with the adapter's names, and fails if they do not fit.
struct AdapterReply {
  ADAPTER_STATUS status;
  NAME_BUFFER names[30];
};

NCB Request(UCHAR command, UCHAR adapter) {
  NCB request = {};
  request.ncb_command = command;
  request.ncb_lana_num = adapter;
  return request;
}

template <class Reply>
bool Ask(NCB request, Reply& reply) {
  request.ncb_buffer = reinterpret_cast<UCHAR*>(&reply);
  request.ncb_length = sizeof(reply);
  return ::Netbios(&request) == NRC_GOODRET;
}

// Empty if the adapter has none.
std::string AddressOf(UCHAR adapter) {
  // An adapter answers a process only after that process has reset it.
  NCB reset = Request(NCBRESET, adapter);
  ::Netbios(&reset);

  NCB query = Request(NCBASTAT, adapter);
  query.ncb_callname[0] = '*';  // The adapter itself, not a remote one.
  AdapterReply reply = {};
  if (!Ask(query, reply)) return {};

  const auto& address = reply.status.adapter_address;
  if (std::ranges::all_of(address, [](UCHAR byte) { return byte == 0; })) return {};
  return qx::detail::EncodeHex(address, sizeof(address), qx::detail::HexCase::kUpper);
}

std::string FindFirstAddress() {
  LANA_ENUM adapters = {};
  if (!Ask(Request(NCBENUM, /*adapter=*/0), adapters)) return {};
  for (int i = 0; i < adapters.length; ++i) {
    if (std::string address = AddressOf(adapters.lana[i]); !address.empty()) return address;
  }
  return {};
}

}  // namespace

std::string GetNetWorkAddress() {
  static qx::detail::AnswerCache<std::string> address;
  return address.Get(FindFirstAddress);
}

std::string GetCpuId() { return rav::GetDevInfoInterface::GetCPU(); }

}  // namespace fw::system_util
