#include "gameplay/watch_ad.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "ads/ad_mob_script.h"
#include "data/notice_panel.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/inspect.h"
#include "engine/ui/image.h"
#include "gameplay/game_mode_parent.h"
#include "gameplay/gameplay_manager.h"
#include "presentation/text_animate.h"
#include "shell/game_manager.h"
#include "shell/panel_popup.h"

namespace tintrix {

engine::GameObject* WatchAd::PopUpObject() const {
  return PanelPopUp != nullptr ? &PanelPopUp->gameObject() : nullptr;
}

void WatchAd::UpdateWatchPanel(bool status) {
  gameObject().SetActive(status);
  if (gameplay != nullptr) {
    gameplay->UpdateGameState(status ? GameState::GamePaused : GameState::GameStart);
  }
}

void WatchAd::OnEnable() {
  engine::GameObject* popup = PopUpObject();
  if (popup == nullptr) {
    StartTimer(true);
    return;
  }
  popup->SetActive(true);
  PanelPopUp->PopUp([this](bool v) { StartTimer(v); });
}

void WatchAd::StartTimer(bool) {
  if (TimerPanel != nullptr) TimerPanel->SetActive(true);
  startTimer = true;
  currentTime = maxWaitingTime;
}

void WatchAd::Update(float dt) {
  if (!startTimer || currentTime <= 0) return;
  currentTime -= dt;
  const int d = static_cast<int>(std::ceil(currentTime - engine::kTimeEpsilon));
  if (d != lastDisplayedTime) {
    if (TimerCountDown != nullptr)
      TimerCountDown->TextAnimation(std::to_string(d), 0, std::nullopt, nullptr);
    lastDisplayedTime = d;
  }
  if (TimerBar != nullptr)
    TimerBar->SetFillAmount(static_cast<float>(currentTime / maxWaitingTime));
  if (currentTime <= engine::kTimeEpsilon) {
    if (TimerCountDown != nullptr) TimerCountDown->TextAnimation("0", 0, std::nullopt, nullptr);
    if (TimerBar != nullptr) TimerBar->SetFillAmount(0);
    TimerFinished();
  }
}

void WatchAd::WatchAdButton() {
  if (!startTimer) return;
  AdMobScript* admob = GameManager::Instance ? GameManager::Instance->admob : nullptr;
  if (admob == nullptr) {
    RewardGranted(false);
    return;
  }
  admob->ShowRewardedAdInGame([this](bool status) { RewardGranted(status); });
}

void WatchAd::PopOut(std::function<void()> then) {
  if (PanelPopUp == nullptr) {
    if (then) then();
    return;
  }
  PanelPopUp->Disable([then = std::move(then)](bool) {
    if (then) then();
  });
}

void WatchAd::RewardGranted(bool status) {
  startTimer = false;
  if (TimerPanel != nullptr) TimerPanel->SetActive(false);
  PopOut([this, status] {
    GameModeParent* mode = gameplay ? gameplay->currentGameMode : nullptr;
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

void WatchAd::TimerFinished() {
  startTimer = false;
  if (TimerPanel != nullptr) TimerPanel->SetActive(false);
  PopOut([this] {
    DisableWatchAds(false);
    if (gameplay != nullptr && gameplay->currentGameMode != nullptr) {
      gameplay->currentGameMode->ShowEndResults();
    }
  });
  engine::Debug::Log("Timer Ended!");
}

void WatchAd::CloseAdsPanel() {
  PopOut([this] { DisableWatchAds(false); });
}

void WatchAd::CloseWatchAdPanel(std::function<void(bool)> OnClosed) {
  PopOut([this, OnClosed = std::move(OnClosed)] {
    DisableWatchAds(false);
    if (OnClosed) OnClosed(false);
  });
}

void WatchAd::DisableWatchAds(bool disable) {
  startTimer = false;
  gameObject().SetActive(disable);
  if (engine::GameObject* popup = PopUpObject()) popup->SetActive(false);
  if (TimerPanel != nullptr) TimerPanel->SetActive(false);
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

}  // namespace tintrix
