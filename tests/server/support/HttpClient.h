#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace tintrix::server::testing {

struct HttpResult {
  int status = 0;  // 0: no answer (connection failed)
  std::string body;
  std::string contentType;
  std::vector<std::pair<std::string, std::string>> headers;

  nlohmann::ordered_json Json() const;
  // The "error" member of an error answer.
  std::string Error() const;
  std::string Header(const std::string& name) const;
};

// A keep-alive HTTP client for tests; `token` becomes "Authorization: Bearer <token>".
class HttpClient {
 public:
  explicit HttpClient(int port, const std::string& host = "127.0.0.1");
  ~HttpClient();
  HttpClient(HttpClient&&) noexcept;
  HttpClient& operator=(HttpClient&&) noexcept;

  HttpResult Get(const std::string& path, const std::string& token = "");
  HttpResult Delete(const std::string& path, const std::string& token = "");
  HttpResult Post(const std::string& path, const std::string& body, const std::string& token = "");
  HttpResult Put(const std::string& path, const std::string& body, const std::string& token = "");
  HttpResult Patch(const std::string& path, const std::string& body, const std::string& token = "");
  // Any method and headers, the path sent as given (no normalisation).
  HttpResult Send(const std::string& method, const std::string& path, const std::string& body,
                  const std::vector<std::pair<std::string, std::string>>& headers);
  // Reads a streamed answer until `enough` returns true for what arrived so far.
  std::string Stream(const std::string& path, bool (*enough)(const std::string&));

  void SetTimeoutSeconds(int seconds);

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tintrix::server::testing
