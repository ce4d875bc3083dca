#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {
class GameObject;
class Image;
class Slider;
struct Sprite;
class Text;
class Toggle;
}  // namespace engine

namespace tintrix {

class LeaderboardManager;
class PanelPopUp;
class PanelSlide;
class Warning;

// The settings menu: volumes, vibration and notification switches, language, credits, about,
// links, the leaderboard, sign-out and account deletion.
class Settings : public engine::Component {
  ENGINE_COMPONENT(Settings, engine::Component)
 public:
  engine::Image* toggleIcon = nullptr;
  engine::Image* toggleBckImage = nullptr;
  engine::Image* handleImage = nullptr;
  std::vector<engine::Color> statusColor;
  std::vector<const engine::Sprite*> toggleIconSprites;
  engine::Toggle* notificationToggle = nullptr;
  engine::Image* vibrationIcon = nullptr;
  engine::Image* vibrationBckImage = nullptr;
  engine::Image* vibrationImage = nullptr;
  std::vector<const engine::Sprite*> vibrationIconSprites;
  engine::Toggle* vibrationToggle = nullptr;
  engine::Image* musicImage = nullptr;
  std::vector<const engine::Sprite*> MusicIcons;
  engine::Slider* musicSlider = nullptr;
  engine::Image* soundImage = nullptr;
  std::vector<const engine::Sprite*> SoundIcons;
  engine::Slider* soundSlider = nullptr;
  Warning* WarningPanel = nullptr;
  PanelPopUp* settings = nullptr;
  engine::GameObject* AboutGame = nullptr;
  PanelPopUp* AboutGamePanelPopup = nullptr;
  engine::GameObject* Credits = nullptr;
  PanelPopUp* CreditsPanel = nullptr;
  PanelSlide* LeaderboardSlider = nullptr;
  engine::Text* gameVersion = nullptr;
  engine::Text* languageLabel = nullptr;

  void UpdateMusicVolume(float value);
  void UpdateSoundVolume(float value);
  void UpdateVibration(bool value);
  void UpdateNotification(bool value);
  void UpdateLanguage();
  void NextLanguage();
  // One of the offered codes (en, de, fr, es, pt, it, nl); others leave the choice as it is.
  void SelectLanguage(std::string code);
  void OpenCredits(bool status);
  void OpenAboutGame(bool status);
  void OpenLeaderboardPanel(bool status);
  void OnDisableLeaderBoardPanel();
  void RateUs();
  void OpenPrivacyPolicy();
  void MoreGames();
  void SignOutUser();
  void DeleteUserAcount();
  // Writes the player's games and trials as CSV into the data folder, shows where and copies the
  // paths to the clipboard.
  void ExportMyData();
  void CloseSettingsMenu();

  void Inspect(nlohmann::ordered_json& out) const override;
  void DescribeOperations(engine::OperationTable& ops) override;
  void RequiredReferences(engine::ReferenceCheck& refs) const override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  LeaderboardManager* leaderboardManager = nullptr;
};

// Asks for the notification permission once, before its first frame.
class Permissions : public engine::Component {
  ENGINE_COMPONENT(Permissions, engine::Component)

 protected:
  void Start() override;
};

// The share button: invites others to download the game.
class ShareGame : public engine::Component {
  ENGINE_COMPONENT(ShareGame, engine::Component)
 public:
  class FloatingMessage* confirmation = nullptr;  // desktop: says the text was copied

  void Share();
  const std::string& message() const { return message_; }
  void DescribeOperations(engine::OperationTable& ops) override;

 protected:
  void Awake() override;

 private:
  void ComposeMessage();
  std::string message_;
};

}  // namespace tintrix
