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

// What every canvas builder is given: the pieces built before any canvas. What a builder makes
// for others it returns, and BuildGameScene wires it once every canvas stands, so no builder can
// reach a piece that is not built yet.
struct GameSceneContext {
  engine::World& world;
  tintrix::GameManager& hub;
  tintrix::PanelManager& panels;
  std::array<tintrix::GameModeSO, 3>& tuning;
};

struct MenuCanvas {
  engine::GameObject& canvas;
  tintrix::CameraMove& cameraMove;
  tintrix::ModeSettings& modeSettings;
  engine::RawImage& profilePic;
  engine::RawImage& buttonProfilePic;
};
struct ProfileCanvas {
  engine::GameObject& canvas;
  tintrix::UserProfile& profile;
};
struct SettingsCanvas {
  engine::GameObject& canvas;
  tintrix::Settings& settings;
};
struct GameCanvas {
  engine::GameObject& canvas;
  tintrix::GameplayManager& gameplay;
  tintrix::EndPanel& endPanel;
  tintrix::InGameSetting& pauseMenu;
};
struct LeaderboardCanvas {
  engine::GameObject& canvas;
  tintrix::PanelSlide& slide;
};
struct Prompts {
  tintrix::Warning& prompt;
  tintrix::RateUs& rateUs;
  engine::GameObject& versionCanvas;
};

// Build index 1: the hub, the six canvases and everything they contain.
void BuildGameScene(engine::World& world);

// Canvas builders, one per canvas.
MenuCanvas BuildMenuCanvas(GameSceneContext& ctx);
GameCanvas BuildGameCanvas(GameSceneContext& ctx);
ProfileCanvas BuildProfileCanvas(GameSceneContext& ctx);
SettingsCanvas BuildSettingsCanvas(GameSceneContext& ctx);
engine::GameObject& BuildTutorialCanvas(GameSceneContext& ctx);
LeaderboardCanvas BuildLeaderboardCanvas(GameSceneContext& ctx);
Prompts BuildPrompts(GameSceneContext& ctx);

}  // namespace scenes
