#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "qxutil/base/export.h"
#include "qxutil/ipc/codec.h"

namespace IPC {

/// The message types that mean something to the endpoints. All others are the application's.
inline constexpr int32_t kMsgNone = 0;        ///< Never delivered.
inline constexpr int32_t kMsgConnect = 2;     ///< A client asks its server for a connection.
inline constexpr int32_t kMsgConnected = 3;   ///< The server's answer to a registered client.
inline constexpr int32_t kMsgUnregister = 4;  ///< A client asks to leave the server's table.

/// The record that endpoints exchange. Its fields have the tags 0 to 3, in this order.
struct QX_API IPC_MSG_STRUCT : rav::VexStructBase {
  /// Set by the sending endpoint. Nothing proves it: any process can claim any name.
  std::string sender;
  int32_t type = kMsgNone;
  int32_t param = 0;
  std::vector<char> data;

  std::string structName() const override;

  /// Writes the fields, less an empty `sender` or `data`.
  void encode(rav::VexEncoder& encoder) const;

  /// The same with `name` for the sender, which spares a copy of the payload.
  void encodeAs(std::string_view name, rav::VexEncoder& encoder) const;

  /// Reads a record. Absent fields keep their defaults, and what follows the last is left unread.
  /// Throws rav::VexException.
  static IPC_MSG_STRUCT decode(rav::VexDecoder& decoder);
};

}  // namespace IPC
