#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace qx::detail {

/// A server's clients by the numbers that it gave them.
using ClientTable = std::map<uint32_t, std::string>;

/// The lowest number under which `name` is listed. Nothing for a null name.
inline std::optional<uint32_t> FindClient(const ClientTable& clients, const char* name) {
  if (!name) return std::nullopt;
  for (const auto& [number, client] : clients) {
    if (client == name) return number;
  }
  return std::nullopt;
}

/// The number that stands for no client. An entry can still reach it, after 2^32 - 1 others.
inline constexpr uint32_t kNoClient = UINT32_MAX;

/// The client that a connection of `name` is acknowledged to: FindClient(), unless that found the
/// number that stands for no client.
inline std::optional<uint32_t> ClientToAcknowledge(const ClientTable& clients, const char* name) {
  const std::optional<uint32_t> number = FindClient(clients, name);
  if (number == kNoClient) return std::nullopt;
  return number;
}

}  // namespace qx::detail
