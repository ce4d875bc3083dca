/*
 * Runs the timed offer of an extra life in exchange for a rewarded advert. Enabling the object
 * pops the panel up, and the popup's callback starts the countdown that Update drains. The offer
 * ends in a granted life, in a failed advert, in a timeout or in a plain close; each pops the
 * panel out first and acts in the callback, and all of them hide everything through
 * DisableWatchAds.
 */
#include "gameplay/watch_ad.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "ads/ad_mob_script.h"
#include "data/notice_panel.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/inspect.h"
#include "engine/required_references.h"
#include "engine/ui/image.h"
#include "gameplay/game_mode_parent.h"
#include "gameplay/gameplay_manager.h"
#include "presentation/text_animate.h"
#include "shell/game_manager.h"
#include "shell/panel_popup.h"

namespace tintrix {

engine::GameObject* WatchAd::PopUpObject() const {
  return &PanelPopUp->gameObject();
}

// Showing the offer pauses the game, and hiding it through this method resumes play.
void WatchAd::UpdateWatchPanel(bool status) {
  gameObject().SetActive(status);
  gameplay->UpdateGameState(status ? GameState::GamePaused : GameState::GameStart);
}

void WatchAd::OnEnable() {
  PopUpObject()->SetActive(true);
  // The countdown starts from the popup's callback, so the opening animation costs the player no
  // time.
  PanelPopUp->PopUp([this](bool v) { StartTimer(v); });
}

void WatchAd::StartTimer(bool) {
  TimerPanel->SetActive(true);
  startTimer = true;
  currentTime = maxWaitingTime;
}

void WatchAd::Update(float dt) {
  if (!startTimer || currentTime <= 0) return;
  currentTime -= dt;
  // Rounded up, so 4.2 seconds left shows 5. The epsilon absorbs float error: a hair above 4 still
  // shows 4, not 5.
  const int d = static_cast<int>(std::ceil(currentTime - engine::kTimeEpsilon));
  // The text animates only when the whole second changes, while the bar moves every frame.
  if (d != lastDisplayedTime) {
    TimerCountDown->TextAnimation(std::to_string(d), 0, std::nullopt, nullptr);
    lastDisplayedTime = d;
  }
  TimerBar->SetFillAmount(static_cast<float>(currentTime / maxWaitingTime));
  // A remainder within the epsilon counts as finished; the text and bar are set to exact zero
  // before the offer closes.
  if (currentTime <= engine::kTimeEpsilon) {
    TimerCountDown->TextAnimation("0", 0, std::nullopt, nullptr);
    TimerBar->SetFillAmount(0);
    TimerFinished();
  }
}

void WatchAd::WatchAdButton() {
  // Presses before the countdown starts or after the offer is settled do nothing.
  if (!startTimer) return;
  AdMobScript* admob = GameManager::Instance ? GameManager::Instance->admob : nullptr;
  if (admob == nullptr) {
    // Without an advert service the offer ends as a failed advert.
    RewardGranted(false);
    return;
  }
  admob->ShowRewardedAdInGame([this](bool status) { RewardGranted(status); });
}

void WatchAd::PopOut(std::function<void()> then) {
  PanelPopUp->Disable([then = std::move(then)](bool) {
    if (then) then();
  });
}

void WatchAd::RewardGranted(bool status) {
  // Stopped before the pop-out, so the countdown cannot also time out while the panel is leaving.
  startTimer = false;
  TimerPanel->SetActive(false);
  // Status is captured by value because this runs later. Success grants the life; failure shows a
  // notice and goes to the results. The mode acts before the panel is hidden.
  PopOut([this, status] {
    GameModeParent* mode = gameplay->currentGameMode;
    if (status) {
      if (mode != nullptr) mode->GrantExtraLife();
    } else {
      if (NoticePanel::Instance != nullptr) {
        NoticePanel::Instance->UpdatePanel(true, true, "Ad Unavailable, try again later.");
      }
      if (mode != nullptr) mode->ShowEndResults();
    }
    DisableWatchAds(false);
  });
}

// Running out of time leads to the results without a notice, and here the panel is hidden before
// the results appear.
void WatchAd::TimerFinished() {
  startTimer = false;
  TimerPanel->SetActive(false);
  PopOut([this] {
    DisableWatchAds(false);
    if (gameplay->currentGameMode != nullptr) {
      gameplay->currentGameMode->ShowEndResults();
    }
  });
  engine::Debug::Log("Timer Ended!");
}

// Closes the offer without granting a life or showing results.
void WatchAd::CloseAdsPanel() {
  PopOut([this] { DisableWatchAds(false); });
}

void WatchAd::CloseWatchAdPanel(std::function<void(bool)> OnClosed) {
  PopOut([this, OnClosed = std::move(OnClosed)] {
    DisableWatchAds(false);
    // Called after the panel is hidden, and with false each time.
    if (OnClosed) OnClosed(false);
  });
}

// The argument goes straight to SetActive, so false hides this object. The popup and timer panel
// are switched off for either value.
void WatchAd::DisableWatchAds(bool disable) {
  startTimer = false;
  gameObject().SetActive(disable);
  PopUpObject()->SetActive(false);
  TimerPanel->SetActive(false);
}

void WatchAd::Inspect(nlohmann::ordered_json& out) const {
  out["shown"] = gameObject().activeSelf();
  out["startTimer"] = startTimer;
  out["currentTime"] = currentTime;
  out["lastDisplayedTime"] = lastDisplayedTime;
  out["maxWaitingTime"] = maxWaitingTime;
}

void WatchAd::DescribeOperations(engine::OperationTable& ops) {
  ops.Add("WatchAdButton", this, &WatchAd::WatchAdButton);
  ops.Add("CloseAdsPanel", this, &WatchAd::CloseAdsPanel);
  ops.Add("TimerFinished", this, &WatchAd::TimerFinished);
}

void WatchAd::RequiredReferences(engine::ReferenceCheck& refs) const {
  refs.Require("gameplay", gameplay);
  refs.Require("PanelPopUp", PanelPopUp);
  refs.Require("TimerPanel", TimerPanel);
  refs.Require("TimerCountDown", TimerCountDown);
  refs.Require("TimerBar", TimerBar);
}

}  // namespace tintrix
