#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tintrix::server {

struct RequestTarget {
  std::string path;
  std::vector<std::string> segments;
  std::map<std::string, std::string> query;

  // Splits the raw request target before decoding, so an encoded slash (%2F) stays inside its
  // segment where the caller can refuse it. Nullopt for bad percent-encoding.
  static std::optional<RequestTarget> Parse(std::string_view target);
};

// Decodes %XX escapes (and '+' as space when `plusIsSpace`); nullopt for a bad escape.
std::optional<std::string> PercentDecode(std::string_view text, bool plusIsSpace);

}  // namespace tintrix::server
