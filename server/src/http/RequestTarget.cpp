/*
 * Splits a raw request target into its path, decoded path segments and decoded query parameters.
 * Parse cuts at the first '?', then at slashes and ampersands, and passes each piece to
 * PercentDecode only after cutting. One bad escape anywhere rejects the whole target.
 */
#include "http/RequestTarget.h"

namespace tintrix::server {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::string> PercentDecode(std::string_view text, bool plusIsSpace) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%') {
      // Both digits must be present: "%4" fails, while "%41" gives 4 * 16 + 1 = 65, the letter A.
      if (i + 2 >= text.size()) return std::nullopt;
      const int high = HexValue(text[i + 1]);
      const int low = HexValue(text[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      out += static_cast<char>(high * 16 + low);
      i += 2;
    } else if (c == '+' && plusIsSpace) {
      out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

std::optional<RequestTarget> RequestTarget::Parse(std::string_view target) {
  RequestTarget parsed;
  const auto question = target.find('?');
  const std::string_view path = target.substr(0, question);
  if (path.empty() || path[0] != '/') return std::nullopt;
  parsed.path = std::string(path);
  std::size_t start = 1;
  // Using <= lets a trailing slash yield a last empty segment: for "/a/", start reaches 3, the
  // path's size, and the segments are "a" and "".
  while (start <= path.size()) {
    const auto slash = path.find('/', start);
    const auto end = slash == std::string_view::npos ? path.size() : slash;
    // A plus sign stays a plus in the path; it means a space only in the query.
    auto segment = PercentDecode(path.substr(start, end - start), false);
    if (!segment) return std::nullopt;
    parsed.segments.push_back(std::move(*segment));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  // "/" alone is the root: no segments.
  if (parsed.segments.size() == 1 && parsed.segments[0].empty()) parsed.segments.clear();
  if (question != std::string_view::npos) {
    std::string_view query = target.substr(question + 1);
    while (!query.empty()) {
      const auto amp = query.find('&');
      const std::string_view pair = query.substr(0, amp);
      const auto equals = pair.find('=');
      auto name = PercentDecode(pair.substr(0, equals), true);
      // A parameter without '=' gets an empty value.
      auto value = PercentDecode(
          equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1), true);
      if (!name || !value) return std::nullopt;
      // emplace keeps the value already there, so "a=1&a=2" yields a = "1". Pairs with an empty
      // name, as between two ampersands, are dropped.
      if (!name->empty()) parsed.query.emplace(std::move(*name), std::move(*value));
      if (amp == std::string_view::npos) break;
      query.remove_prefix(amp + 1);
    }
  }
  return parsed;
}

}  // namespace tintrix::server
