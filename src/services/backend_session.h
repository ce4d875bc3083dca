#pragma once

#include <string>

#include "engine/event.h"

namespace services {

// Where the game's backend is and who the device's signed-in player is. The authentication client
// keeps it current; the other service clients read it when they send a request. One per engine.
class BackendSession {
 public:
  enum class Availability { Starting, Online, Offline };

  static BackendSession& Get();

  Availability availability() const { return availability_; }
  // "http://127.0.0.1:PORT" or the configured server, without a trailing slash; empty unless
  // Online.
  const std::string& baseUrl() const { return baseUrl_; }
  bool signedIn() const { return !uid_.empty(); }
  const std::string& uid() const { return uid_; }
  const std::string& accessToken() const { return accessToken_; }

  void SetOnline(std::string baseUrl);
  void SetOffline();
  void SetCredentials(std::string uid, std::string accessToken);
  void ClearCredentials();

  // Raised on the main thread after any change above.
  engine::Event<> changed;

 private:
  Availability availability_ = Availability::Starting;
  std::string baseUrl_;
  std::string uid_;
  std::string accessToken_;
};

}  // namespace services
