#pragma once

#include <vector>

#include "engine/math.h"

namespace engine {
class Image;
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
// Clicks, draws the switch, stores "Vibrations" and sets the hub's switch.
void SetVibration(bool value, engine::Image* knob, engine::Image* icon,
                  const SpriteList& iconSprites, engine::Image* background,
                  const std::vector<engine::Color>& statusColor);

}  // namespace tintrix
