#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/event.h"
#include "services/service_task.h"

namespace services {

struct PushMessage {
  std::int64_t id = 0;
  std::string From;
  std::string Title;
  std::string Body;
  std::map<std::string, std::string> Data;
};

// The push-messaging client: registers the device at the backend once the player is signed in
// (so messages to the player reach it) and keeps its messaging token (a secret that reads the
// device's messages) in the owner-only file `push-token` of the data folder, so a relaunch is the
// same device; then fetches its messages every few seconds while the game runs.
class PushMessaging {
 public:
  PushMessaging();
  static PushMessaging& DefaultInstance();

  // The device's messaging token; faulted when none can be had (backend offline, refused).
  ServiceTask<std::string> GetTokenAsync();

  engine::Event<const std::string&> TokenReceived;
  engine::Event<const PushMessage&> MessageReceived;

  static constexpr double kPollSeconds = 2;

 private:
  void Resolve();
  void Register();
  void Poll();

  std::filesystem::path file_;
  bool loaded_ = false;
  std::string token_;
  bool registering_ = false;
  std::vector<ServiceTask<std::string>> waiting_;
  std::int64_t lastId_ = 0;
  double sincePoll_ = 0;
  bool polling_ = false;
};

}  // namespace services
