/*
 * Checks that a message's encoding matches bytes written out by hand, and that damaged bytes
 * either throw or decode to a message that survives another trip. The helpers turn a message into
 * bytes and back, and Fields flattens it to a tuple so that whole messages compare at once.
 */
#include "qxutil/ipc/message.h"

#include <gtest/gtest.h>

#include <tuple>

#include "ipc/bytes.h"
#include "support/mutation.h"

namespace {

using IPC::IPC_MSG_STRUCT;

IPC_MSG_STRUCT Make(const char* sender, int32_t type, int32_t param, size_t payload_size) {
  IPC_MSG_STRUCT message;
  message.sender = sender;
  message.type = type;
  message.param = param;
  message.data.assign(payload_size, 'x');
  return message;
}

auto Fields(const IPC_MSG_STRUCT& message) {
  return std::tuple(message.sender, message.type, message.param, message.data);
}

IPC_MSG_STRUCT Decode(std::string_view bytes) {
  rav::VexDecoder decoder(bytes.data(), bytes.size());
  return IPC_MSG_STRUCT::decode(decoder);
}

std::string Encode(const IPC_MSG_STRUCT& message) {
  rav::VexEncoder encoder;
  message.encode(encoder);
  return Written(encoder);
}

TEST(Message, MatchesHandMadeBytes) {
  // The high half of a field's first byte is its tag and the low half its wire type. For "cli", 06
  // is tag 0 with a one-byte length, 10 02 is tag 1 holding 2, and 2C is tag 2 holding zero; empty
  // data is left out.
  const struct {
    IPC_MSG_STRUCT message;
    std::string bytes;
  } kCases[] = {
      {{}, Bytes("1C 2C")},
      {Make("cli", 2, 0, 0), Bytes("06 03 63 6C 69 10 02 2C")},
      {Make("", 300, -1, 200), Bytes("11 01 2C 20 FF 3D 00 01 00 C8") + std::string(200, 'x')},
  };
  for (const auto& [message, bytes] : kCases) {
    EXPECT_EQ(Encode(message), bytes);
    EXPECT_EQ(Fields(Decode(bytes)), Fields(message));
    EXPECT_EQ(Fields(Decode(bytes + Bytes("40 01 FF"))), Fields(message));
  }
  EXPECT_EQ(Fields(Decode(Bytes("70 01"))), Fields({}));
  EXPECT_EQ(IPC_MSG_STRUCT().structName(), "IPC::IPC_MSG_STRUCT");
}

TEST(Message, MutatedBytesDecodeOrThrow) {
  // Only a field whose tag has been asked for already is skipped, hence the repeated tags.
  const std::vector<std::string> samples = {
      Bytes("06 03 63 6C 69  12 00 01 00 00  21 01 00  3D 00 00 03 01 02 03"),
      Bytes("07 00 00 00 01 41  10 07  2C  39 00 03 00 01 0C 00 02"),
      Bytes("06 00  0A 18 00 01 06 01 41 19 00 01 0E 01 00 F3 20 01 02 03 04 05 06 07 08 0B  10 07"
            "  1D 00 03 00 00 00 00 00 00 00 01 41  2C"),
  };
  qxtest::ForEachMutation(samples, [](std::string_view bytes) {
    IPC_MSG_STRUCT message;
    try {
      message = Decode(bytes);
    } catch (const rav::VexException&) {
      return;
    }
    // Counts capacity, so a length field that claims more than the input holds must not reserve
    // that much either.
    EXPECT_LE(message.sender.size() + message.data.capacity(), bytes.size());
    EXPECT_EQ(Fields(Decode(Encode(message))), Fields(message));
  });
}

}  // namespace
