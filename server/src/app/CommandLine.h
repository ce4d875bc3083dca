#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tintrix::server {

struct ListenAddress {
  std::string host;
  std::uint16_t port = 0;
};

// "HOST:PORT" or "[IPv6]:PORT"; port 0 asks for any free port.
std::optional<ListenAddress> ParseListenAddress(const std::string& text);

}  // namespace tintrix::server
