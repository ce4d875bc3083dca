#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace tintrix::server {

class Store;

// Named string parameters: the configuration's defaults, overridden by what an operator set.
class RemoteConfigService {
 public:
  using Json = nlohmann::ordered_json;

  RemoteConfigService(Store& store, std::vector<std::pair<std::string, std::string>> defaults);

  Json All();
  Json Get(const std::string& name);
  Json Set(const std::string& name, const Json& body);
  // Removes the operator's value; the default, if any, shows again.
  void Reset(const std::string& name);

  static bool IsValidName(const std::string& name);
  static constexpr std::size_t kMaxValueBytes = 64 * 1024;

 private:
  Store& store_;
  std::vector<std::pair<std::string, std::string>> defaults_;
};

}  // namespace tintrix::server
