/*
 * Fetches the selected board from the leaderboard service, fills its list of rows and sends the
 * player's records back. A panel change, a scroll or a load-more request leads to Load; LoadTask
 * checks the connection and requests the player's entry and the board, and the callbacks fill
 * PlayerInfo and the rows. selectedLeaderboardType picks the key, the row parent and the counter.
 * isLoading keeps scrolling from starting another load until some time after the rows are in.
 * Uploads and deletions run apart from this path.
 */
#include "leaderboards/leaderboard_manager.h"

#include <nlohmann/json.hpp>

#include "data/db_manager.h"
#include "data/internet_checker.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/inspect.h"
#include "engine/log.h"
#include "engine/required_references.h"
#include "engine/ui/scroll_rect.h"
#include "leaderboards/leaderboard_cell.h"
#include "leaderboards/leaderboard_loader.h"
#include "services/leaderboard_client.h"

namespace tintrix {

namespace {

using services::LeaderboardClient;
using services::LeaderboardEntry;

// A local speed record at or above this counts as no time yet.
constexpr int kNoSpeedTime = 99999;
// Seconds in a day; speed results this long or longer are left out of the list.
constexpr int kOneDay = 86400;

}  // namespace

void LeaderboardManager::Awake() {
  selectedLeaderboardType = LeaderboardType::SpeedScore;
  isLoading = false;
}

void LeaderboardManager::OnLevelRankingLoad() {
  Choose(LeaderboardType::SpeedScore, LevelRankingPanel, StreakRankingPanel);
}
void LeaderboardManager::OnStreakRankingLoad() {
  Choose(LeaderboardType::SurvivalScore, StreakRankingPanel, LevelRankingPanel);
}

void LeaderboardManager::Choose(LeaderboardType type, engine::GameObject* shown,
                                engine::GameObject* hidden) {
  shown->SetActive(true);
  hidden->SetActive(false);
  if (OnPanelOpen.HasListeners()) OnPanelOpen.Invoke(static_cast<int>(type));
  // Set before Load, which leads to the key and counter being chosen from it; in the opposite
  // order the previous board could be requested.
  selectedLeaderboardType = type;
  Load();
}

void LeaderboardManager::OnLevelScroll(engine::Vec2) {
  ScrollLoad(LevelRankingScrollRect);
}
void LeaderboardManager::OnStreakScroll(engine::Vec2) {
  ScrollLoad(StreakRankingScrollRect);
}

void LeaderboardManager::ScrollLoad(const engine::ScrollRect* view) {
  // Scroll callbacks can come many times in one movement; the isLoading test stops them from
  // starting further loads, each of which would raise the entry counter.
  if (view->verticalNormalizedPosition() <= scrollThreshold && !isLoading &&
      view->velocity().y < 0) {
    Load();
  }
}

void LeaderboardManager::Load() {
  StartTask(LoadTask());
}

engine::Task<> LeaderboardManager::LoadTask() {
  LoadingPanel->StartLoading("Loading Legends..!!");
  const bool online = co_await InternetChecker::IsInternetAvailable();
  // Leaving here, before isLoading and the counter change, lets a retry ask for the same number of
  // entries.
  if (!online) {
    LoadingPanel->FailLoading("You're Offline.\n Please Reconnect !");
    co_return;
  }
  isLoading = true;
  const bool speed = selectedLeaderboardType == LeaderboardType::SpeedScore;
  int& counter = speed ? speedEntries : survivalEntries;
  // Copied before the increment below, because counter is a reference to the member. The first
  // speed load asks for 5 entries and leaves 10, the next asks for 10; each request starts at 0,
  // so the list is fetched again from the top.
  const int take = counter;
  GetPersonalEntry();
  counter += incrementalEntries;
  // The weak pointer expires together with this component, so the callbacks can test it before
  // touching a member.
  std::weak_ptr<bool> alive = alive_;
  LeaderboardClient::Get().GetLeaderboard(
      SelectedKey(), 0, take,
      [this, alive](const std::vector<LeaderboardEntry>& entries) {
        if (!alive.expired()) OnLeaderboardLoaded(entries);
      },
      [this, alive](const std::string& error) {
        if (!alive.expired()) ErrorCallback(error);
      });
}

void LeaderboardManager::GetPersonalEntry() {
  std::weak_ptr<bool> alive = alive_;
  LeaderboardClient::Get().GetPersonalEntry(
      SelectedKey(),
      [this, alive](const LeaderboardEntry& entry) {
        if (!alive.expired()) OnPersonalEntryLoaded(entry);
      },
      [this, alive](const std::string& error) {
        if (!alive.expired()) ErrorCallback(error);
      });
}

void LeaderboardManager::OnPersonalEntryLoaded(const LeaderboardEntry& entry) {
  if (selectedLeaderboardType == LeaderboardType::SurvivalScore) {
    PlayerInfo->UpdateLeaderboardCell(entry, 1);
    return;
  }
  const DBManager* db = DBManager::Instance;
  // The local record decides: without a time of its own the row shows N/A instead of the service's
  // entry. Without a DBManager the service's entry is shown.
  if (db != nullptr && db->SpeedScore >= kNoSpeedTime) {
    PlayerInfo->LoadMineDefaultEntry(0);
  } else {
    PlayerInfo->UpdateLeaderboardCell(entry, 0);
  }
}

void LeaderboardManager::OnLeaderboardLoaded(const std::vector<LeaderboardEntry>& entries) {
  const bool speed = selectedLeaderboardType == LeaderboardType::SpeedScore;
  engine::GameObject* parent = SelectedParent();
  int shown = 0;
  for (const LeaderboardEntry& entry : entries) {
    // Skipped entries don't advance shown, so no gap appears: if the second of 5 has a score of 0,
    // the other four fill rows 0 to 3.
    if (speed && (entry.Score <= 0 || entry.Score >= kOneDay)) continue;
    // Existing rows are reused first, even a former load-more row, which UpdateLeaderboardCell
    // switches back to an entry.
    if (parent->childCount() > shown) {
      parent->GetChild(shown)->SetActive(true);
      UpdateEntryDisplay(shown, entry);
    } else {
      CreateEntryDisplay(entry);
    }
    ++shown;
  }
  // Surplus rows are hidden rather than destroyed and stay available for the next load.
  for (int i = shown; i < parent->childCount(); ++i)
    parent->GetChild(i)->SetActive(false);
  LoadMoreEntry();
  LoadingPanel->UpdateLoadingPanel(false);
  StartTask(EnableLoadingNewItems());
}

void LeaderboardManager::UpdateEntryDisplay(int index, const LeaderboardEntry& entry) {
  engine::GameObject* parent = SelectedParent();
  if (index >= parent->childCount()) return;
  if (auto* cell = parent->GetChild(index)->GetComponent<LeaderboardCell>()) {
    cell->UpdateLeaderboardCell(entry, static_cast<int>(selectedLeaderboardType));
  }
}

void LeaderboardManager::CreateEntryDisplay(const LeaderboardEntry& entry) {
  engine::GameObject* parent = SelectedParent();
  engine::GameObject& row = gameObject().world().Instantiate(LCell, parent);
  if (auto* cell = row.GetComponent<LeaderboardCell>()) {
    cell->UpdateLeaderboardCell(entry, static_cast<int>(selectedLeaderboardType));
  }
}

void LeaderboardManager::LoadMoreEntry() {
  engine::GameObject* parent = SelectedParent();
  std::weak_ptr<bool> alive = alive_;
  // The captured parent makes the new row join the board that was asked about, even if another has
  // been selected since. With 5 rows and a count of 12, a sixth row is added as the load-more
  // button.
  LeaderboardClient::Get().GetEntryCount(SelectedKey(), [this, alive, parent](int count) {
    if (alive.expired()) return;
    if (count >= parent->childCount()) {
      engine::GameObject& row = gameObject().world().Instantiate(LCell, parent);
      if (auto* cell = row.GetComponent<LeaderboardCell>()) cell->ShowLoadButton();
    }
  });
}

// Holds back scroll loads for delayBeforeNewLoad seconds, 3 by default, after the rows have been
// filled.
engine::Task<> LeaderboardManager::EnableLoadingNewItems() {
  co_await engine::WaitForSeconds(delayBeforeNewLoad);
  isLoading = false;
}

void LeaderboardManager::Submit(bool speed, bool survival) {
  // Counted on request, one for each board, before the connection is checked.
  requestedWrites_ += (speed ? 1 : 0) + (survival ? 1 : 0);
  StartTask(SubmitTask(speed, survival));
}

engine::Task<> LeaderboardManager::SubmitTask(bool speed, bool survival) {
  const bool online = co_await InternetChecker::IsInternetAvailable();
  if (!online) co_return;
  // Read after the wait, so the upload carries the values held at that moment.
  const DBManager* db = DBManager::Instance;
  if (db == nullptr) co_return;
  // LeaderboardCell parses this text back into an avatar index.
  const std::string extra = std::to_string(db->profilePictureIndex);
  std::weak_ptr<bool> alive = alive_;
  auto onSuccess = [this, alive](bool ok) {
    if (!alive.expired()) Callback(ok);
  };
  auto onError = [this, alive](const std::string& error) {
    if (!alive.expired()) ErrorCallback(error);
  };
  if (speed) {
    LeaderboardClient::Get().UploadNewEntry(speedBoardKey, db->userName, db->SpeedScore, extra,
                                            onSuccess, onError);
  }
  if (survival) {
    LeaderboardClient::Get().UploadNewEntry(survivalBoardKey, db->userName, db->SurvivalScore,
                                            extra, onSuccess, onError);
  }
}

void LeaderboardManager::DeleteEntry() {
  requestedWrites_ += 2;
  std::weak_ptr<bool> alive = alive_;
  auto onError = [this, alive](const std::string& error) {
    if (!alive.expired()) ErrorCallback(error);
  };
  LeaderboardClient::Get().DeleteEntry(
      speedBoardKey,
      [this, alive](bool ok) {
        if (!alive.expired()) Callback(ok);
      },
      onError);
  LeaderboardClient::Get().DeleteEntry(
      survivalBoardKey,
      [this, alive](bool ok) {
        if (!alive.expired()) ResetPlayerEntry(ok);
      },
      onError);
}

// Called from the survival board's deletion callback to upload both records again. Submit counts
// two more writes, so a DeleteEntry that gets this far adds four in all.
void LeaderboardManager::ResetPlayerEntry(bool) {
  Submit(true, true);
}

void LeaderboardManager::ResetPlayer() {
  LeaderboardClient::Get().ResetPlayer();
}

void LeaderboardManager::Callback(bool) {}

// The overlay shows a fixed message with its close button; the service's own text goes to the log.
void LeaderboardManager::ErrorCallback(const std::string& error) {
  LoadingPanel->FailLoading("Something went wrong!\nPlease try again later.");
  engine::Debug::LogError(error);
}

engine::GameObject* LeaderboardManager::SelectedParent() const {
  return selectedLeaderboardType == LeaderboardType::SpeedScore ? LevelRankingParent
                                                                : StreakRankingParent;
}

const std::string& LeaderboardManager::SelectedKey() const {
  return selectedLeaderboardType == LeaderboardType::SpeedScore ? speedBoardKey : survivalBoardKey;
}

void LeaderboardManager::Inspect(nlohmann::ordered_json& out) const {
  out["selectedLeaderboardType"] =
      selectedLeaderboardType == LeaderboardType::SpeedScore ? "SpeedScore" : "SurvivalScore";
  out["speedEntries"] = speedEntries;
  out["survivalEntries"] = survivalEntries;
  out["isLoading"] = isLoading;
  out["requestedWrites"] = requestedWrites_;
  out["scrollThreshold"] = scrollThreshold;
  out["delayBeforeNewLoad"] = delayBeforeNewLoad;
  // Hidden rows count in rows but not in activeRows: 5 rows with 4 entries shown give 5 and 4.
  auto rows = [](const engine::GameObject* parent) {
    int active = 0;
    for (int i = 0; i < parent->childCount(); ++i)
      active += parent->GetChild(i)->activeSelf() ? 1 : 0;
    return nlohmann::json{{"rows", parent->childCount()}, {"activeRows", active}};
  };
  out["speedBoard"] = rows(LevelRankingParent);
  out["survivalBoard"] = rows(StreakRankingParent);
}

void LeaderboardManager::DescribeOperations(engine::OperationTable& ops) {
  ops.Add("OnLevelRankingLoad", this, &LeaderboardManager::OnLevelRankingLoad);
  ops.Add("OnStreakRankingLoad", this, &LeaderboardManager::OnStreakRankingLoad);
  ops.Add("Load", this, &LeaderboardManager::Load);
  ops.Add("Submit", this, &LeaderboardManager::Submit);
  ops.Add("DeleteEntry", this, &LeaderboardManager::DeleteEntry);
  ops.Add("ResetPlayer", this, &LeaderboardManager::ResetPlayer);
}

// Apart from LCell these are pointers that the methods dereference without a null test.
void LeaderboardManager::RequiredReferences(engine::ReferenceCheck& refs) const {
  refs.Require("LCell", LCell);
  refs.Require("LevelRankingScrollRect", LevelRankingScrollRect);
  refs.Require("StreakRankingScrollRect", StreakRankingScrollRect);
  refs.Require("LevelRankingPanel", LevelRankingPanel);
  refs.Require("StreakRankingPanel", StreakRankingPanel);
  refs.Require("LevelRankingParent", LevelRankingParent);
  refs.Require("StreakRankingParent", StreakRankingParent);
  refs.Require("PlayerInfo", PlayerInfo);
  refs.Require("LoadingPanel", LoadingPanel);
}

}  // namespace tintrix
