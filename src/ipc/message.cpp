/*
 * Writes a message as tagged fields and reads it back, with one set of tags for both directions.
 * An empty sender or empty data is left out on writing, so all four fields are optional on
 * reading.
 */
#include "qxutil/ipc/message.h"

namespace IPC {
namespace {

enum Tag : uint8_t { kSenderTag = 0, kTypeTag = 1, kParamTag = 2, kDataTag = 3 };

}  // namespace

std::string IPC_MSG_STRUCT::structName() const { return "IPC::IPC_MSG_STRUCT"; }

void IPC_MSG_STRUCT::encode(rav::VexEncoder& encoder) const { encodeAs(sender, encoder); }

// Takes the sender's name apart from the message, so that a message can go out under another name
// without being copied or changed.
void IPC_MSG_STRUCT::encodeAs(std::string_view name, rav::VexEncoder& encoder) const {
  if (!name.empty()) encoder.writeString(name, kSenderTag);
  encoder.writeInt32(type, kTypeTag);
  encoder.writeInt32(param, kParamTag);
  if (!data.empty()) encoder.writeByteVector(data, kDataTag);
}

IPC_MSG_STRUCT IPC_MSG_STRUCT::decode(rav::VexDecoder& decoder) {
  IPC_MSG_STRUCT message;
  decoder.readString(message.sender, kSenderTag, /*required=*/false);
  decoder.readInt32(message.type, kTypeTag, /*required=*/false);
  decoder.readInt32(message.param, kParamTag, /*required=*/false);
  decoder.readByteVector(message.data, kDataTag, /*required=*/false);
  return message;
}

}  // namespace IPC
