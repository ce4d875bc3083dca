#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {
class GameObject;
class Image;
class Slider;
struct Sprite;
class Toggle;
}  // namespace engine

namespace tintrix {

class PanelPopUp;
class WatchAd;

// The pause menu over the game screen: the game pauses once the pop-in has finished and resumes
// once the pop-out has finished.
class InGameSetting : public engine::Component {
  ENGINE_COMPONENT(InGameSetting, engine::Component)
 public:
  engine::Image* musicImage = nullptr;
  std::vector<const engine::Sprite*> MusicIcons;  // [0] audible, [1] muted
  engine::Slider* musicSlider = nullptr;
  engine::Image* soundImage = nullptr;
  std::vector<const engine::Sprite*> SoundIcons;
  engine::Slider* soundSlider = nullptr;
  bool paused = false;
  PanelPopUp* exitPanel = nullptr;
  WatchAd* adPanel = nullptr;
  engine::Image* vibrationIcon = nullptr;
  engine::Image* vibrationBckImage = nullptr;
  engine::Image* vibrationImage = nullptr;
  std::vector<engine::Color> statusColor;  // [0] on, [1] off
  std::vector<const engine::Sprite*> vibrationIconSprites;
  engine::Toggle* vibrationToggle = nullptr;
  engine::GameObject* menuObject = nullptr;  // the menu itself; defaults to the own object

  void PanelStatus();
  void SetTimeScale(bool status);
  void ExitMatch();
  void UpdateMusicVolume(float value);
  void UpdateSoundVolume(float value);
  void UpdateVibration(bool value);

  void Inspect(nlohmann::ordered_json& out) const override;
  void DescribeOperations(engine::OperationTable& ops) override;
  void RequiredReferences(engine::ReferenceCheck& refs) const override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::GameObject& Menu() const;
  bool GameEndShown() const;
};

}  // namespace tintrix
