/*
 * Splits a compact token into header, payload and signature, and joins the first two again when a
 * token is to be signed. The received text of those two parts is kept beside the parsed JSON for a
 * later signature check.
 */
#include "crypto/Jwt.h"

#include "crypto/Base64Url.h"

namespace tintrix::server {

std::optional<Jwt> Jwt::Parse(std::string_view token) {
  if (token.size() > 16 * 1024) return std::nullopt;
  const auto first = token.find('.');
  if (first == std::string_view::npos) return std::nullopt;
  const auto second = token.find('.', first + 1);
  if (second == std::string_view::npos || token.find('.', second + 1) != std::string_view::npos) {
    return std::nullopt;
  }
  auto header = Base64UrlDecode(token.substr(0, first));
  auto payload = Base64UrlDecode(token.substr(first + 1, second - first - 1));
  auto signature = Base64UrlDecode(token.substr(second + 1));
  if (!header || !payload || !signature) return std::nullopt;
  Jwt jwt;
  // With exceptions off, malformed JSON becomes a discarded value, which is not an object and so
  // falls out at the check below.
  jwt.header = nlohmann::json::parse(*header, nullptr, false);
  jwt.payload = nlohmann::json::parse(*payload, nullptr, false);
  if (!jwt.header.is_object() || !jwt.payload.is_object()) return std::nullopt;
  // Kept as received, because dumping the parsed JSON again could change spacing or member order
  // and break the signature check.
  jwt.signingInput = std::string(token.substr(0, second));
  jwt.signature = std::move(*signature);
  return jwt;
}

std::string Jwt::Text(const nlohmann::json& object, const char* member) {
  const auto found = object.find(member);
  if (found == object.end() || !found->is_string()) return {};
  return found->get<std::string>();
}

std::string Jwt::SigningInput(const nlohmann::json& header, const nlohmann::json& payload) {
  return Base64UrlEncode(header.dump()) + "." + Base64UrlEncode(payload.dump());
}

}  // namespace tintrix::server
