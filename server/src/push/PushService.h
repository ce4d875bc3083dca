#pragma once

#include <cstdint>
#include <mutex>
#include <nlohmann/json.hpp>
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

  // A device of a signed-in player; beyond the cap, the player's oldest device goes.
  Json Register(const std::string& uid);
  void Unregister(const std::string& token);
  // Messages after `after`; those up to `after` are acknowledged and dropped.
  Json Fetch(const std::string& token, std::int64_t after);
  Json Send(const Json& body);

 private:
  struct Device {
    std::int64_t id;
    std::int64_t seen;   // broadcasts up to this id are not for it
    std::int64_t acked;  // acknowledged up to this id
  };
  Device FindDevice(const std::string& token);
  // The reserved device whose messages are broadcasts.
  std::int64_t BroadcastDevice();

  Store& store_;
  PushConfig config_;
  std::once_flag broadcastLookup_;
  std::int64_t broadcastDevice_ = 0;
};

}  // namespace tintrix::server
