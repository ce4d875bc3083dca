/*
 * Splits a listen address into host and port, giving nullopt for text that does not fit the form
 * exactly.
 */
#include "app/CommandLine.h"

#include <charconv>

namespace tintrix::server {

std::optional<ListenAddress> ParseListenAddress(const std::string& text) {
  std::string host;
  std::string port;
  if (!text.empty() && text[0] == '[') {
    const auto close = text.find(']');
    if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':') {
      return std::nullopt;
    }
    host = text.substr(1, close - 1);
    port = text.substr(close + 2);
  } else {
    const auto colon = text.rfind(':');
    // A second colon without brackets is refused: in "::1:80" the port could not be told from the
    // address.
    if (colon == std::string::npos || text.find(':') != colon) return std::nullopt;
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
  }
  unsigned value = 0;
  // Requiring the parse to end at the last character refuses "80x"; the range check refuses 65536.
  const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
  if (host.empty() || port.empty() || error != std::errc() || end != port.data() + port.size() ||
      value > 65535) {
    return std::nullopt;
  }
  return ListenAddress{host, static_cast<std::uint16_t>(value)};
}

}  // namespace tintrix::server
