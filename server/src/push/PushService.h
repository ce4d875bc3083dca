#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "tintrix/server/Config.h"

namespace tintrix::server {

class Store;

// Push messaging: a device registers and gets a messaging token (a bearer secret, stored only
// as its hash); an operator queues messages for a token, a player or every device; the device
// fetches its queue and acknowledges what it has seen.
class PushService {
 public:
  using Json = nlohmann::ordered_json;

  PushService(Store& store, const PushConfig& config);

  Json Register(const std::optional<std::string>& uid);
  void Unregister(const std::string& token);
  // Messages after `after`; those up to `after` are acknowledged and dropped.
  Json Fetch(const std::string& token, std::int64_t after);
  Json Send(const Json& body);

 private:
  std::int64_t DeviceId(const std::string& token);

  Store& store_;
  PushConfig config_;
};

}  // namespace tintrix::server
