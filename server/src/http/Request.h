#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tintrix::server {

struct Request {
  std::string method;
  std::string path;                   // as received, without the query; for logs
  std::vector<std::string> segments;  // percent-decoded path segments
  std::map<std::string, std::string> query;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::string remoteAddress;

  // The first header of that name (case-insensitive), or "".
  std::string Header(std::string_view name) const;
  // The credential of "Authorization: Bearer <credential>", or "".
  std::string BearerToken() const;
  // The query parameter, or `fallback`.
  std::string Query(const std::string& name, const std::string& fallback = "") const;
};

}  // namespace tintrix::server
