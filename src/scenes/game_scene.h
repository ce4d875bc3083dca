#pragma once

#include <array>

#include "gameplay/game_mode_so.h"

namespace engine {
class GameObject;
class RawImage;
class World;
}  // namespace engine

namespace tintrix {
class AdMobScript;
class CameraMove;
class EndPanel;
class Fireworks;
class GameManager;
class GameplayManager;
class InGameSetting;
class LeaderboardManager;
class ModeSettings;
class PanelManager;
class PanelSlide;
class Settings;
class RateUs;
class UserProfile;
class Warning;
}  // namespace tintrix

namespace scenes {

// What the canvas builders share while the game scene is built; the owner holds the tuning
// assets for the life of the scene.
struct GameSceneContext {
  engine::World& world;
  tintrix::GameManager* hub = nullptr;
  tintrix::PanelManager* panels = nullptr;
  tintrix::GameplayManager* gameplay = nullptr;
  tintrix::EndPanel* endPanel = nullptr;
  tintrix::InGameSetting* pauseMenu = nullptr;
  tintrix::Warning* prompt = nullptr;
  tintrix::CameraMove* cameraMove = nullptr;
  tintrix::ModeSettings* modeSettings = nullptr;
  tintrix::Settings* settings = nullptr;
  tintrix::PanelSlide* leaderboardSlide = nullptr;
  engine::RawImage* menuProfilePic = nullptr;
  engine::RawImage* menuButtonProfilePic = nullptr;
  std::array<tintrix::GameModeSO, 3>* tuning = nullptr;
  std::array<engine::GameObject*, 6> canvases{};
};

// Build index 1: the hub, the six canvases and everything they contain.
void BuildGameScene(engine::World& world);

// Canvas builders, one per canvas.
engine::GameObject& BuildMenuCanvas(GameSceneContext& ctx);
engine::GameObject& BuildGameCanvas(GameSceneContext& ctx);
engine::GameObject& BuildProfileCanvas(GameSceneContext& ctx);
engine::GameObject& BuildSettingsCanvas(GameSceneContext& ctx);
engine::GameObject& BuildTutorialCanvas(GameSceneContext& ctx);
engine::GameObject& BuildLeaderboardCanvas(GameSceneContext& ctx);
void BuildPrompts(GameSceneContext& ctx);

}  // namespace scenes
