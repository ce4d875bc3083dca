// Any bytes as a request target: it is split and decoded or refused; the decoded segments,
// encoded again, split into the same segments; and a node path that passes the check holds
// no segment that could leave the player's node.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/ApiError.h"
#include "http/RequestTarget.h"
#include "nodes/NodePath.h"

using tintrix::server::ApiError;
using tintrix::server::RequestTarget;

namespace {

std::string Encode(std::string_view segment) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : segment) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || c == '-' || c == '_' || c == '~') {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto target = RequestTarget::Parse(text);
  if (!target) return 0;
  std::string encoded;
  for (const auto& segment : target->segments)
    encoded += "/" + Encode(segment);
  const auto again = RequestTarget::Parse(encoded.empty() ? "/" : encoded);
  if (!again || again->segments != target->segments) std::abort();
  try {
    tintrix::server::RequireValidNodePath(target->segments);
    for (const auto& segment : target->segments) {
      if (segment.empty() || segment.size() > 256 ||
          segment.find_first_of("/.$#[]") != std::string::npos) {
        std::abort();
      }
      for (const char c : segment) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) std::abort();
      }
    }
  } catch (const ApiError&) {
  }
  return 0;
}
