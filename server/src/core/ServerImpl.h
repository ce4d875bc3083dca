/*
 * Declares the object that holds the server's parts and its lifecycle state. Start() reports its
 * outcome as a StartResult, and each part sits behind a unique_ptr to a type that is only
 * forward-declared here, so includers do not depend on the parts' headers.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "core/Logger.h"
#include "tintrix/server/Config.h"
#include "tintrix/server/Options.h"
#include "tintrix/server/Server.h"

namespace tintrix::server {

// Because these types are incomplete here, the destructor has to be defined where they are
// complete, or unique_ptr cannot delete them.
class AccessTokens;
class AdInventory;
class AdminGuard;
class AuthService;
class ConnectionWatch;
class DevIdTokenIssuer;
class HttpServer;
class IdTokenVerifier;
class LeaderboardService;
class NodeService;
class WriteBudget;
class PasswordHasher;
class PushService;
class RemoteConfigService;
class Router;
class Store;

// Owns and wires every part of the server; Server is its public face.
class ServerImpl {
 public:
  explicit ServerImpl(Options options);
  ~ServerImpl();

  StartResult Start();
  void Stop();
  std::uint16_t Port() const;
  bool Running() const;

 private:
  void Open(Config config);  // throws with a message fit for the operator
  void Teardown();
  void TrustDevProvider();

  Options options_;
  Logger logger_;
  mutable std::mutex mutex_;
  bool started_ = false;
  bool running_ = false;
  std::uint16_t port_ = 0;

  // Members are destroyed in reverse order of declaration, so without an earlier reset http_ goes
  // first and store_ last; keep that in mind when moving one.
  std::unique_ptr<Store> store_;
  std::unique_ptr<AccessTokens> tokens_;
  std::unique_ptr<PasswordHasher> hasher_;
  std::unique_ptr<IdTokenVerifier> google_;
  std::unique_ptr<DevIdTokenIssuer> devIssuer_;
  std::unique_ptr<AuthService> auth_;
  std::unique_ptr<WriteBudget> writeBudget_;
  std::unique_ptr<NodeService> nodes_;
  std::unique_ptr<ConnectionWatch> watch_;
  std::unique_ptr<LeaderboardService> boards_;
  std::unique_ptr<RemoteConfigService> remoteConfig_;
  std::unique_ptr<AdInventory> ads_;
  std::unique_ptr<PushService> push_;
  std::unique_ptr<AdminGuard> admin_;
  std::unique_ptr<Router> router_;
  std::unique_ptr<HttpServer> http_;
};

}  // namespace tintrix::server
