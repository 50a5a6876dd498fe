#pragma once

// What the client and the feed say to each other.

#include <qxutil/ipc/codec.h>
#include <qxutil/ipc/message.h>

#include <cstdint>
#include <optional>
#include <string>

enum MessageType : int32_t {
  kAskForTrade = 100,  ///< To the feed.
  kTrade,              ///< To the client, with a Trade as its payload.
  kNoMoreTrades,       ///< To the client. The feed then ends.
};

inline IPC::IPC_MSG_STRUCT MessageOfType(MessageType type) {
  IPC::IPC_MSG_STRUCT message;
  message.type = type;
  return message;
}

struct Trade {
  enum Tag : uint8_t { kStockTag, kSharesTag };

  std::string stock;
  int32_t shares = 0;

  IPC::IPC_MSG_STRUCT ToMessage() const {
    rav::VexEncoder encoder;
    encoder.writeString(stock, kStockTag);
    encoder.writeInt32(shares, kSharesTag);
    IPC::IPC_MSG_STRUCT message = MessageOfType(kTrade);
    message.data.assign(encoder.data(), encoder.data() + encoder.length());
    return message;
  }

  /// Nothing for a damaged payload: any process can send one.
  static std::optional<Trade> FromMessage(const IPC::IPC_MSG_STRUCT& message) try {
    rav::VexDecoder decoder(message.data.data(), message.data.size());
    Trade trade;
    decoder.readString(trade.stock, kStockTag, /*required=*/true);
    decoder.readInt32(trade.shares, kSharesTag, /*required=*/true);
    return trade;
  } catch (const rav::VexException&) {
    return std::nullopt;
  }
};
