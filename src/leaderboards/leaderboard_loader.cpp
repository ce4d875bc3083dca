/*
 * Runs the waiting state of an overlay: StartLoading shows it and starts Timeout, which checks
 * isFetching_ once a frame. A load ends either in FailLoading, which keeps the overlay up with a
 * message and the close button, or in UpdateLoadingPanel(false), which hides it so that OnDisable
 * clears the flag.
 */
#include "leaderboards/leaderboard_loader.h"

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/inspect.h"
#include "engine/required_references.h"
#include "engine/ui/text.h"

namespace tintrix {

void LeaderboardLoader::StartLoading(const std::string& text) {
  // A call during a running fetch changes neither the text nor the timer.
  if (isFetching_) return;
  UpdateLoadingPanel(true);
  // Set before Timeout starts, as its loop ends at once when the flag is false.
  isFetching_ = true;
  closeButton->SetActive(false);
  statusText->SetText(text);
  StartTask(Timeout());
}

engine::Task<> LeaderboardLoader::Timeout() {
  double elapsed = 0;
  while (isFetching_) {
    // The tolerance keeps rounding in the summed frame times from costing one more frame at the
    // limit.
    if (elapsed + engine::kTimeEpsilon >= timeoutDuration) {
      FailLoading("Something went wrong!\nPlease try again.");
      co_return;
    }
    elapsed += engine::Time::deltaTime();
    co_await engine::NextFrame();
  }
}

void LeaderboardLoader::FailLoading(const std::string& errorMessage) {
  isFetching_ = false;
  statusText->SetText(errorMessage);
  closeButton->SetActive(true);
}

void LeaderboardLoader::UpdateLoadingPanel(bool status) {
  gameObject().SetActive(status);
}

// Hidden, the overlay stops watching; its timeout task stops with the object.
void LeaderboardLoader::OnDisable() {
  isFetching_ = false;
  closeButton->SetActive(false);
}

void LeaderboardLoader::Inspect(nlohmann::ordered_json& out) const {
  out["shown"] = gameObject().activeSelf();
  out["isFetching"] = isFetching_;
  out["statusText"] = statusText ? statusText->text() : "";
  out["closeButton"] = closeButton->activeSelf();
  out["timeoutDuration"] = timeoutDuration;
}

void LeaderboardLoader::DescribeOperations(engine::OperationTable& ops) {
  ops.Add("StartLoading", this, &LeaderboardLoader::StartLoading);
  ops.Add("FailLoading", this, &LeaderboardLoader::FailLoading);
  ops.Add("UpdateLoadingPanel", this, &LeaderboardLoader::UpdateLoadingPanel);
}

void LeaderboardLoader::RequiredReferences(engine::ReferenceCheck& refs) const {
  refs.Require("statusText", statusText);
  refs.Require("closeButton", closeButton);
}

}  // namespace tintrix
