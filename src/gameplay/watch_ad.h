#pragma once

#include "engine/component.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

namespace tintrix {

class GameplayManager;
class PanelPopUp;
class TextAnimate;

// The extra-life offer of Survival: a five-second countdown in which a rewarded advert wins one
// life back; when it runs out, or no advert can be shown, the game ends.
class WatchAd : public engine::Component {
  ENGINE_COMPONENT(WatchAd, engine::Component)
 public:
  GameplayManager* gameplay = nullptr;
  tintrix::PanelPopUp* PanelPopUp = nullptr;
  engine::GameObject* TimerPanel = nullptr;
  TextAnimate* TimerCountDown = nullptr;
  engine::Image* TimerBar = nullptr;
  bool startTimer = false;
  int maxWaitingTime = 5;
  double currentTime = 0;
  int lastDisplayedTime = -1;

  void UpdateWatchPanel(bool status);
  void StartTimer(bool obj);
  void WatchAdButton();
  void RewardGranted(bool status);
  void TimerFinished();
  void CloseAdsPanel();
  void CloseWatchAdPanel(std::function<void(bool)> OnClosed);
  void DisableWatchAds(bool disable);

  void Inspect(nlohmann::ordered_json& out) const override;
  void DescribeOperations(engine::OperationTable& ops) override;
  void RequiredReferences(engine::ReferenceCheck& refs) const override;

 protected:
  void OnEnable() override;
  void Update(float dt) override;

 private:
  engine::GameObject* PopUpObject() const;
  void PopOut(std::function<void()> then);
};

}  // namespace tintrix
