/*
 * Wraps an httplib client so that tests deal in plain strings and HttpResult values. Each request
 * method adds the optional bearer token, sends on the client held by Impl and passes the reply
 * through Convert, which copies what the tests need. Json, Error and Header then read that copy.
 * Stream differs: it gathers the body piece by piece and stops when the caller has seen enough.
 */
#include "support/HttpClient.h"

#include <httplib.h>

namespace tintrix::server::testing {

nlohmann::ordered_json HttpResult::Json() const {
  // Exceptions are turned off: a body that is not JSON gives a discarded value, which Error below
  // treats as having no error.
  return nlohmann::ordered_json::parse(body, nullptr, false);
}

std::string HttpResult::Error() const {
  const auto parsed = Json();
  // For {"error":"TOO_MANY_WRITES"} the result is that code; a body of any other shape gives an
  // empty string.
  if (!parsed.is_object() || !parsed.contains("error") || !parsed["error"].is_string()) return {};
  return parsed["error"].get<std::string>();
}

std::string HttpResult::Header(const std::string& name) const {
  for (const auto& [key, value] : headers) {
    // The comparison is case-sensitive and the first match wins, so the name must be written as
    // the server sends it.
    if (key == name) return value;
  }
  return {};
}

// Keeps httplib out of the header, so that tests including it do not depend on the library.
class HttpClient::Impl {
 public:
  Impl(const std::string& host, int port) : client(host, port) {
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    client.set_url_encode(false);  // paths go out exactly as the test wrote them
    client.set_connection_timeout(5, 0);
    client.set_read_timeout(30, 0);
    client.set_write_timeout(30, 0);
  }
  httplib::Client client;
};

namespace {

HttpResult Convert(const httplib::Result& result) {
  HttpResult out;
  // Without a response, as after a refused connection or a timeout, the result keeps its default
  // values and nothing is thrown.
  if (!result) return out;
  out.status = result->status;
  out.body = result->body;
  out.contentType = result->get_header_value("Content-Type");
  out.headers.assign(result->headers.begin(), result->headers.end());
  return out;
}

httplib::Headers Auth(const std::string& token) {
  httplib::Headers headers;
  // An empty token sends no Authorization header at all, which lets a test tell a missing
  // credential from a wrong one.
  if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
  return headers;
}

}  // namespace

HttpClient::HttpClient(int port, const std::string& host)
    : impl_(std::make_unique<Impl>(host, port)) {}
// Defined here, where Impl is complete; unique_ptr cannot delete a type that is only declared.
HttpClient::~HttpClient() = default;
HttpClient::HttpClient(HttpClient&&) noexcept = default;
HttpClient& HttpClient::operator=(HttpClient&&) noexcept = default;

void HttpClient::SetTimeoutSeconds(int seconds) {
  // Changes the read and connection limits; the write limit stays at 30 seconds.
  impl_->client.set_read_timeout(seconds, 0);
  impl_->client.set_connection_timeout(seconds, 0);
}

HttpResult HttpClient::Get(const std::string& path, const std::string& token) {
  return Convert(impl_->client.Get(path, Auth(token)));
}

HttpResult HttpClient::Delete(const std::string& path, const std::string& token) {
  return Convert(impl_->client.Delete(path, Auth(token)));
}

HttpResult HttpClient::Post(const std::string& path, const std::string& body,
                            const std::string& token) {
  return Convert(impl_->client.Post(path, Auth(token), body, "application/json"));
}

HttpResult HttpClient::Put(const std::string& path, const std::string& body,
                           const std::string& token) {
  return Convert(impl_->client.Put(path, Auth(token), body, "application/json"));
}

HttpResult HttpClient::Patch(const std::string& path, const std::string& body,
                             const std::string& token) {
  return Convert(impl_->client.Patch(path, Auth(token), body, "application/json"));
}

// For methods and headers the other calls do not offer. The token is not added here, so a caller
// that needs one passes the Authorization header itself.
HttpResult HttpClient::Send(const std::string& method, const std::string& path,
                            const std::string& body,
                            const std::vector<std::pair<std::string, std::string>>& headers) {
  httplib::Request request;
  request.method = method;
  request.path = path;
  for (const auto& [name, value] : headers)
    request.headers.emplace(name, value);
  request.body = body;
  // A type given by the caller is kept, and an empty body goes out without one.
  if (!body.empty() && !request.has_header("Content-Type")) {
    request.set_header("Content-Type", "application/json");
  }
  return Convert(impl_->client.send(request));
}

std::string HttpClient::Stream(const std::string& path, bool (*enough)(const std::string&)) {
  std::string received;
  impl_->client.Get(path, [&](const char* data, std::size_t length) {
    received.append(data, length);
    // Returning false makes httplib end the request. The test sees the whole text so far, so a
    // marker split between two pieces, such as "data: fa" and "lse", is still found.
    return !enough(received);
  });
  // The outcome of the request is ignored, because stopping early counts as an error in httplib;
  // the text received is what matters.
  return received;
}

}  // namespace tintrix::server::testing
