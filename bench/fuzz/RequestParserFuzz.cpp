// Any bytes as what a connection receives: split into requests or refused, within the limits,
// and into the same requests however the bytes arrive — a parse that depended on how the
// network cut the stream would let two readers of one stream see different requests.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "http/RequestParser.h"

using tintrix::server::HttpLimits;
using tintrix::server::ParsedStream;
using tintrix::server::ParseRequestStream;
using tintrix::server::RequestParser;

namespace {

constexpr HttpLimits kLimits{.maxHeaderBytes = 1024, .maxHeaderCount = 16, .maxBodyBytes = 512};

// The same bytes fed in pieces whose sizes come from the input itself.
ParsedStream ParseInPieces(std::string_view bytes) {
  ParsedStream stream;
  RequestParser parser(kLimits);
  std::string input;
  std::uint32_t seed = static_cast<std::uint32_t>(bytes.size()) * 2654435761u;
  std::size_t offset = 0;
  while (true) {
    const auto state = parser.Feed(input);
    if (state == RequestParser::State::kComplete) {
      ParsedStream::Entry entry;
      entry.request = parser.Take(entry.target, entry.keepAlive);
      stream.requests.push_back(std::move(entry));
      continue;
    }
    if (state == RequestParser::State::kFailed) {
      stream.failed = true;
      stream.failure = parser.Failure();
      return stream;
    }
    if (offset == bytes.size()) {
      stream.incomplete = state != RequestParser::State::kWaiting || !input.empty();
      return stream;
    }
    seed = seed * 1103515245u + 12345u;
    const std::size_t piece = std::min<std::size_t>(1 + (seed >> 16) % 64, bytes.size() - offset);
    input.append(bytes.substr(offset, piece));
    offset += piece;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const ParsedStream whole = ParseRequestStream(bytes, kLimits);
  for (const auto& entry : whole.requests) {
    if (entry.request.body.size() > kLimits.maxBodyBytes) std::abort();
    if (entry.request.headers.size() > kLimits.maxHeaderCount) std::abort();
    if (entry.request.method.empty()) std::abort();
  }
  if (whole.failed && (whole.failure.status < 400 || whole.failure.status > 499)) std::abort();

  // The parser may refuse a malformed request before its end arrives, sooner in one large
  // piece than in small ones; the requests it frames must not differ.
  const ParsedStream pieces = ParseInPieces(bytes);
  if (pieces.requests.size() != whole.requests.size()) std::abort();
  if (whole.failed != pieces.failed && !(whole.failed ? pieces.incomplete : whole.incomplete)) {
    std::abort();
  }
  for (std::size_t i = 0; i < whole.requests.size(); ++i) {
    const auto& a = whole.requests[i];
    const auto& b = pieces.requests[i];
    if (a.target != b.target || a.keepAlive != b.keepAlive ||
        a.request.method != b.request.method || a.request.body != b.request.body ||
        a.request.headers != b.request.headers) {
      std::abort();
    }
  }
  return 0;
}
