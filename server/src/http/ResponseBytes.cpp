/*
 * Serializes a Response to HTTP/1.1 bytes. ResponseHead writes the status line and headers and
 * picks the framing: chunked for a stream, otherwise a Content-Length where the status allows a
 * body. ResponseBytes appends the body to that head, while a streamed answer sends its head first
 * and then passes its pieces through Chunk.
 */
#include "http/ResponseBytes.h"

#include <boost/beast/http/status.hpp>
#include <cstdio>

namespace tintrix::server {
namespace {

// Rejects only CR, LF and NUL; other control characters pass.
bool Printable(std::string_view text) {
  for (const char c : text) {
    if (c == '\r' || c == '\n' || c == '\0') return false;
  }
  return true;
}

}  // namespace

std::string ResponseHead(const Response& response, bool keepAlive) {
  namespace http = boost::beast::http;
  const auto reason =
      http::obsolete_reason(http::int_to_status(static_cast<unsigned>(response.status)));
  std::string out = "HTTP/1.1 " + std::to_string(response.status) + " ";
  out.append(reason.empty() ? std::string_view("Unknown")
                            : std::string_view(reason.data(), reason.size()));
  out += "\r\n";
  const bool noBody = response.status == 204 || response.status == 304 || response.status < 200;
  if (!noBody && !response.contentType.empty()) {
    out += "Content-Type: " + response.contentType + "\r\n";
  }
  if (response.stream) {
    out += "Transfer-Encoding: chunked\r\n";
  } else if (!noBody) {
    out += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
  }
  out += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
  // A handler's header with a line break would split the answer; such a header is dropped.
  for (const auto& [name, value] : response.headers) {
    if (name.empty() || !Printable(name) || !Printable(value)) continue;
    out += name + ": " + value + "\r\n";
  }
  out += "\r\n";
  return out;
}

std::string ResponseBytes(const Response& response, bool keepAlive, bool bodyless) {
  std::string out = ResponseHead(response, keepAlive);
  // The same test as in ResponseHead, so body bytes are not sent after a head that announced no
  // length.
  const bool noBody = response.status == 204 || response.status == 304 || response.status < 200;
  if (!bodyless && !noBody) out += response.body;
  return out;
}

std::string Chunk(std::string_view piece) {
  char size[24];
  // The size is in hexadecimal: 26 bytes give "1a". An empty piece gives "0" and two line breaks,
  // which ends the stream.
  std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
  std::string out = size;
  out.append(piece);
  out += "\r\n";
  return out;
}

}  // namespace tintrix::server
