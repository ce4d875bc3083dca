/*
 * Keeps the game scene's shared references and state, and lets other parts reach them through
 * Instance. Awake claims that slot, takes over the player record from DBManager and fills the ad
 * countdown; Start then refreshes the profile and submits to the leaderboards. The countdown is
 * driven from outside: the panel manager calls CheckAdInterval on each switch to the game panel.
 */
#include "shell/game_manager.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "accounts/user_profile.h"
#include "ads/ad_mob_script.h"
#include "ads/rate_us.h"
#include "data/db_manager.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/inspect.h"
#include "engine/required_references.h"
#include "gameplay/gameplay_manager.h"
#include "history/player_history.h"
#include "leaderboards/leaderboard_manager.h"
#include "shell/audio_manager.h"
#include "shell/panel_manager.h"
#include "shell/warning.h"

namespace tintrix {

void GameManager::Awake() {
  engine::Application::SetTargetFrameRate(100);
  // A second hub destroys its object and returns before it touches the player record, the ad count
  // or the preferences. Start repeats the test because it may still run on that object.
  if (Instance != nullptr && Instance != this) {
    gameObject().world().Destroy(&gameObject());
    return;
  }
  Instance = this;
  if (DBManager::Instance != nullptr) {
    UpdateMyPlayerData(DBManager::Instance->DBPlayerData);
  } else {
    engine::Debug::LogError(
        "The game scene was entered without the player record holder; enter it through the "
        "loader scene");
  }
  currentAdInterval = adIntervalCount;
  RateUsPanel->LoadRateInterval();
  engine::PlayerPrefs& prefs = engine::Engine::Current()->prefs();
  prefs.SetInt("NewUser", 0);
  // A missing key reads as 1, so the canvas is shown only when a 0 has been stored.
  if (prefs.GetInt("Update", 1) == 0) VersionCanvas->SetActive(true);
}

void GameManager::Start() {
  if (Instance != this) return;  // a second hub, on its way out
  userProfile->UpdateFields();
  leaderboardManager->Submit(true, true);
}

void GameManager::OnDestroy() {
  // A duplicate being destroyed must not clear the slot of the live hub.
  if (Instance == this) Instance = nullptr;
}

void GameManager::UpdateMyPlayerData(std::shared_ptr<MyPlayerData> data) {
  // A null record is ignored, so the previous one stays in place. The record is shared with the
  // caller, not copied.
  if (data) myPlayerData = std::move(data);
}

void GameManager::SetGameplayMode(int mode) {
  // A number outside 0 to 2 keeps the current mode, and the game is still initialized with it.
  if (mode >= 0 && mode <= 2) gameMode = static_cast<GameMode>(mode);
  gameplay->Initialize(gameMode);
  if (AudioManager::Instance != nullptr) AudioManager::Instance->SetMusic(1);
}

void GameManager::LogOutUser(bool deleteAccount) {
  if (DBManager::Instance != nullptr) DBManager::Instance->ResetData();
  // The history is the player's own: a sign-out keeps it, a deleted account takes it along.
  if (deleteAccount && PlayerHistory::Instance != nullptr) PlayerHistory::Instance->DeleteAll();
  userProfile->UpdateFields();
  if (PanelManager::Instance != nullptr) PanelManager::Instance->QuitPanel->ClickedNo();
}

std::string GameManager::FormatTime(int Score, bool useColons) {
  // Written into one buffer: the clock shows this every second of a Speed game.
  char buffer[64];
  int used = 0;
  const char* separator = useColons ? " : " : " ";
  auto part = [&](int value, char unit) {
    const int room = static_cast<int>(sizeof buffer) - used;
    const int n = std::snprintf(buffer + used, static_cast<std::size_t>(room), "%s%d%c",
                                used > 0 ? separator : "", value, unit);
    // snprintf returns the length it wanted, not the length that fitted. The cap at room - 1 keeps
    // used inside the buffer, in front of the terminator.
    if (n > 0) used += std::min(n, room - 1);
  };
  // 3725 gives 3725 / 3600 = 1h, 125 / 60 = 2m and 3725 % 60 = 5s, so "1h : 2m : 5s" with colons.
  // 3600 gives just "1h", as the other remainders are zero.
  if (Score >= 3600) part(Score / 3600, 'h');
  if (Score % 3600 >= 60) part(Score % 3600 / 60, 'm');
  if (Score % 60 > 0 || Score == 0) part(Score % 60, 's');
  return std::string(buffer, static_cast<std::size_t>(used));
}

void GameManager::CheckAdInterval() {
  // With an interval of 4 the count goes 3, 2, 1, 0 and the fourth call asks for the ad. It then
  // stays at 0 until ResetAdInterval refills it. The inner max keeps the upper bound from falling
  // below 0, which std::clamp doesn't allow.
  currentAdInterval = std::clamp(currentAdInterval - 1, 0, std::max(0, adIntervalCount));
  if (currentAdInterval == 0) admob->ShowInterstitialAd();
}

void GameManager::ResetAdInterval() {
  currentAdInterval = adIntervalCount;
}

void GameManager::Inspect(nlohmann::ordered_json& out) const {
  out["gameMode"] = ToString(gameMode);
  out["canVibrate"] = canVibrate;
  out["adIntervalCount"] = adIntervalCount;
  out["currentAdInterval"] = currentAdInterval;
  out["playerName"] = myPlayerData ? myPlayerData->GetPlayerName() : "";
  out["profileIndex"] = myPlayerData ? myPlayerData->GetProfileIndex() : 0;
}

void GameManager::DescribeOperations(engine::OperationTable& ops) {
  ops.Add("SetGameplayMode", this, &GameManager::SetGameplayMode);
  ops.Add("LogOutUser", this, &GameManager::LogOutUser);
  ops.Add("CheckAdInterval", this, &GameManager::CheckAdInterval);
}

void GameManager::RequiredReferences(engine::ReferenceCheck& refs) const {
  refs.Require("userProfile", userProfile);
  refs.Require("admob", admob);
  refs.Require("endPanel", endPanel);
  refs.Require("fireWorks", fireWorks);
  refs.Require("gameplay", gameplay);
  refs.Require("leaderboardManager", leaderboardManager);
  refs.Require("VersionCanvas", VersionCanvas);
  refs.Require("RateUsPanel", RateUsPanel);
}

}  // namespace tintrix
