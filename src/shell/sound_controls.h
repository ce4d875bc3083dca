#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {
class Image;
class Slider;
struct Sprite;
}  // namespace engine

// What the settings menu and the pause menu's controls do; both menus share it.
namespace tintrix {

using SpriteList = std::vector<const engine::Sprite*>;

// An on/off switch's look: knob place and colour, icon and background.
void ApplySwitchLook(bool on, engine::Image* knob, engine::Image* icon,
                     const SpriteList& iconSprites, engine::Image* background,
                     const std::vector<engine::Color>& statusColor);
// The music volume; the icon shows muted below one hundredth.
void SetMusicVolume(float value, engine::Image* icon, const SpriteList& icons);
// The effects volume for sounds started from now on; the icon as above.
void SetSoundVolume(float value, engine::Image* icon, const SpriteList& icons);
// The muted icon below one hundredth, else the audible one.
void ShowVolumeIcon(float value, engine::Image* icon, const SpriteList& icons);

// On a volume slider of either menu: each time it is shown it shows the volume in force, which
// the other menu may have changed.
class VolumeDisplay : public engine::Component {
  ENGINE_COMPONENT(VolumeDisplay, engine::Component)
 public:
  bool music = true;  // else the effects volume
  engine::Slider* slider = nullptr;
  engine::Image* icon = nullptr;
  SpriteList icons;

  void RequiredReferences(engine::ReferenceCheck& refs) const override;

 protected:
  void OnEnable() override;
};

// Clicks, draws the switch, stores "Vibrations" and sets the hub's switch.
void SetVibration(bool value, engine::Image* knob, engine::Image* icon,
                  const SpriteList& iconSprites, engine::Image* background,
                  const std::vector<engine::Color>& statusColor);

}  // namespace tintrix
