/*
 * Checks how the game gets its backend: an embedded server on loopback by default, a configured
 * server when the settings name one, and offline play when the embedded one cannot start. Each
 * test builds an engine, installs its settings and only then calls Connect, which reads them. The
 * results are observed through the session's availability and through real requests.
 */
#include "services/embedded_backend.h"

#include <gtest/gtest.h>

#include <fstream>

#include "online_fixture.h"
#include "services/backend_request.h"

namespace services {
namespace {

using testsupport::TempDir;

// The version set here is the one the first test expects back from the backend's Game_Data.
engine::Engine::Options HeadlessOptions(const std::filesystem::path& dataDir) {
  engine::Engine::Options o;
  o.dataDir = dataDir;
  o.synchronousNetwork = true;
  o.echoLog = false;
  o.version = "2.5.1";
  return o;
}

// Sends one request and steps the engine until the callback delivers an answer, for at most 100
// frames. Without an answer it records a failure and returns a default one, so the caller's own
// checks still run.
BackendAnswer Get(engine::Engine& engine, const std::string& path) {
  std::optional<BackendAnswer> answer;
  BackendCall call;
  call.path = path;
  SendToBackend(call, [&](const BackendAnswer& a) { answer = a; });
  for (int i = 0; i < 100 && !answer; ++i)
    engine.Step(0.01);
  EXPECT_TRUE(answer) << path;
  return answer.value_or(BackendAnswer{});
}

TEST(EmbeddedBackend, StartsOnLoopbackWithTheGamesBoardsUnitsAndVersion) {
  TempDir data;
  engine::Engine engine(HeadlessOptions(data.path()));
  GameSettings settings;
  // Makes a key of 64 characters, as long as the default keys.
  settings.speedBoardKey = std::string(63, 'a') + "1";
  settings.interstitialUnitId = "inter-x";
  settings.bannerUnitId = "";
  GameSettings::Install(settings);
  EmbeddedBackend::Connect();
  EXPECT_EQ(BackendSession::Get().availability(), BackendSession::Availability::Starting);
  engine.Step(0.01);  // the start finishes before the first frame of a headless run
  ASSERT_EQ(BackendSession::Get().availability(), BackendSession::Availability::Online);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test that
  // leaves the port open.
  EXPECT_EQ(BackendSession::Get().baseUrl().rfind("http://127.0.0.1:", 0), 0u);

  EXPECT_TRUE(Get(engine, "/healthz").ok);
  const auto config = Get(engine, "/v1/config/Game_Data");
  // The value is JSON text held in a string, so it needs a second parse.
  const auto gameData = nlohmann::ordered_json::parse(config.body["value"].get<std::string>());
  EXPECT_EQ(gameData["Version"], "2.5.1");
  EXPECT_EQ(gameData["TintrixEffectUrl"].get<std::string>().rfind("https://", 0), 0u);
  EXPECT_EQ(gameData["MoreGamesUrl"].get<std::string>().rfind("https://", 0), 0u);

  const auto boards = Get(engine, "/v1/leaderboards").body["boards"];
  ASSERT_EQ(boards.size(), 2u);
  EXPECT_EQ(boards[0]["key"], settings.speedBoardKey);
  // Lower results rank first on the speed board and higher ones on the survival board.
  EXPECT_EQ(boards[0]["order"], "ascending");
  EXPECT_EQ(boards[0]["update"], "best");
  EXPECT_EQ(boards[1]["key"], settings.survivalBoardKey);
  EXPECT_EQ(boards[1]["order"], "descending");
  EXPECT_EQ(boards[1]["update"], "best");

  const auto units = Get(engine, "/v1/ads/units").body["units"];
  ASSERT_EQ(units.size(), 2u);  // no banner unit in these settings
  EXPECT_EQ(units[0]["unitId"], "inter-x");
  EXPECT_EQ(units[1]["unitId"], settings.rewardedUnitId);
}

TEST(EmbeddedBackend, ABackendThatCannotStartIsLoggedOnceAndTheGamePlaysOffline) {
  TempDir dir;
  const auto blocked = dir.path() / "not-a-folder";
  std::ofstream(blocked) << "a file where the data folder should be";
  engine::Engine engine(HeadlessOptions(blocked));
  GameSettings::Install(GameSettings{});
  EmbeddedBackend::Connect();
  engine.Step(0.01);
  EXPECT_EQ(BackendSession::Get().availability(), BackendSession::Availability::Offline);
  int lines = 0;
  // Each matching line adds 1, so a repeated message would fail the check as surely as a missing
  // one.
  for (const auto& line : engine.log().Last(100))
    lines += line.text.find("embedded backend could not start") != std::string::npos;
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(Get(engine, "/healthz").error, "NETWORK_ERROR");
}

TEST(EmbeddedBackend, AConfiguredServerIsUsedInsteadOfTheEmbeddedOne) {
  TempDir data;
  testing::LocalBackend server;
  engine::Engine engine(HeadlessOptions(data.path()));
  GameSettings settings;
  // The trailing slash must be trimmed, or joining it with a path such as /healthz would give a
  // double slash.
  settings.serverUrl = server.url() + "/";
  GameSettings::Install(settings);
  EmbeddedBackend::Connect();
  EXPECT_EQ(BackendSession::Get().availability(), BackendSession::Availability::Online);
  EXPECT_EQ(BackendSession::Get().baseUrl(), server.url());
  EXPECT_EQ(engine.GetService<EmbeddedBackend>(), nullptr);
  EXPECT_TRUE(Get(engine, "/healthz").ok);
}

}  // namespace
}  // namespace services
