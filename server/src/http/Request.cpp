/*
 * Looks up headers, the bearer credential and query parameters in a Request by scanning or
 * searching its stored fields, with an empty string or the caller's fallback for what is absent.
 */
#include "http/Request.h"

#include <strings.h>

namespace tintrix::server {

std::string Request::Header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (key.size() == name.size() && ::strncasecmp(key.data(), name.data(), name.size()) == 0) {
      return value;
    }
  }
  return {};
}

std::string Request::BearerToken() const {
  const std::string authorization = Header("Authorization");
  constexpr std::string_view kScheme = "Bearer ";
  // The size test comes first, so a header holding only the scheme has no credential. The scheme
  // is matched without regard to case.
  if (authorization.size() <= kScheme.size() ||
      ::strncasecmp(authorization.data(), kScheme.data(), kScheme.size()) != 0) {
    return {};
  }
  std::string token = authorization.substr(kScheme.size());
  while (!token.empty() && token.back() == ' ')
    token.pop_back();
  return token;
}

std::string Request::Query(const std::string& name, const std::string& fallback) const {
  const auto found = query.find(name);
  return found == query.end() ? fallback : found->second;
}

}  // namespace tintrix::server
