/*
 * Builds the whole setting for the online tests: a test server on a SQLite database, a plain HTTP
 * client beside the game, and an engine running the game scene as a signed-in guest. Tests act
 * through the game or directly on the backend, then advance time with Frames or Seconds. SetUp's
 * order matters: the session and the player's record must be ready before the scene loads, because
 * the hub submits scores as it starts.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "data/db_manager.h"
#include "engine/engine.h"
#include "scenes/scenes.h"
#include "services/backend_session.h"
#include "services/game_settings.h"
#include "services/house_ads.h"
#include "shell/game_manager.h"
#include "support/HttpClient.h"
#include "support/TestServer.h"
#include "tween/shortcuts.h"

namespace tintrix::testing {

namespace srv = tintrix::server::testing;

// The backend the game expects: the built-in configuration with the game's settings for board
// keys and advert units.
inline server::Config GameBackendConfig(const srv::TestDatabase& db) {
  server::Config config = srv::TestConfig(db);
  const services::GameSettings defaults;
  // Speed comes first and survival second; the test configuration must already hold at least two
  // boards and two advert units.
  config.leaderboards[0].key = defaults.speedBoardKey;
  config.leaderboards[1].key = defaults.survivalBoardKey;
  config.adUnits[0].id = defaults.interstitialUnitId;
  config.adUnits[1].id = defaults.rewardedUnitId;
  config.http.logRequests = false;
  return config;
}

// The game scene against a real backend on 127.0.0.1, signed in as a fresh guest, with house
// adverts from its inventory. Network answers are awaited before each frame.
class OnlineGameTest : public ::testing::Test {
 protected:
  OnlineGameTest() : database_(srv::StoreKind::Sqlite) {}

  void SetUp() override {
    server_ = std::make_unique<srv::TestServer>(database_, GameBackendConfig(database_));
    http_ = std::make_unique<srv::HttpClient>(server_->Port());
    engine::Engine::Options o;
    // A fixed seed keeps random choices the same from run to run.
    o.seed = 11;
    o.echoLog = false;
    o.httpWorkers = 2;
    o.synchronousNetwork = synchronousNetwork_;
    engine_ = std::make_unique<engine::Engine>(o);
    // Pins the reachability state, so the result does not depend on the network of the machine
    // running the tests.
    engine_->platform().reachabilityMode = engine::Platform::ReachabilityMode::Reachable;
    tween::Install(*engine_);
    services::AdsSdk::Install(std::make_shared<services::HouseAdsSdk>());
    services::BackendSession& session = services::BackendSession::Get();
    // The session is shared by the whole process, so each test sets its address and credentials
    // again; this also undoes a SetOffline left by an earlier test.
    session.SetOnline("http://127.0.0.1:" + std::to_string(server_->Port()));
    const Guest me = SignUp();
    session.SetCredentials(me.uid, me.token);
    token_ = me.token;
    scenes::RegisterScenes(*engine_);
    db_ = &engine_->world().CreateObject("DBManager").AddComponent<DBManager>();
    // Avatar 4, name "Me", a survival score of 0, and 99999 for no speed time yet.
    db_->UpdatePlayerData("Id_1", 4, "Me", 0, 1, 99999);
    engine_->LoadSceneNow(1);
    Frames(3);
  }

  // The engine goes first, so the game can send nothing to a server that is shutting down. db_ is
  // not valid after that.
  void TearDown() override {
    engine_.reset();
    http_.reset();
    server_.reset();
  }

  struct Guest {
    std::string uid;
    std::string token;
  };
  Guest SignUp() {
    const auto j = http_->Post("/v1/auth/anonymous", "").Json();
    return {j["uid"].get<std::string>(), j["idToken"].get<std::string>()};
  }
  // Another player's entry, uploaded straight to the backend.
  void Upload(const std::string& board, const std::string& name, int score, int avatar = 0) {
    // A board keeps one entry per account, so a new guest for each call adds a row instead of
    // replacing the previous one.
    const Guest other = SignUp();
    const std::string body =
        nlohmann::json{{"name", name}, {"score", score}, {"extra", std::to_string(avatar)}}.dump();
    // A failed assertion here leaves this helper only; the calling test goes on.
    ASSERT_EQ(http_->Put("/v1/leaderboards/" + board + "/entries/me", body, other.token).status,
              200);
  }
  nlohmann::ordered_json MyEntry(const std::string& board) {
    return http_->Get("/v1/leaderboards/" + board + "/entries/me", token_).Json();
  }
  int MyStatus(const std::string& board) {
    return http_->Get("/v1/leaderboards/" + board + "/entries/me", token_).status;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i)
      engine_->Step(0.01);
  }
  // Rounds because a quotient such as 9.9 / 0.01 may not come out whole, and cutting it off could
  // lose a frame.
  void Seconds(double s) { Frames(static_cast<int>(std::lround(s / 0.01))); }

  GameManager& hub() { return *GameManager::Instance; }
  template <class T>
  T* Find() {
    return engine_->world().FindComponent<T>();
  }
  // Off: frames run while requests are in flight, as in a window.
  bool synchronousNetwork_ = true;
  const services::GameSettings settings_;
  srv::TestDatabase database_;
  std::unique_ptr<srv::TestServer> server_;
  std::unique_ptr<srv::HttpClient> http_;
  std::unique_ptr<engine::Engine> engine_;
  std::string token_;
  // Owned by the engine's world.
  DBManager* db_ = nullptr;
};

}  // namespace tintrix::testing
