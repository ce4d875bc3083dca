/*
 * Runs the settings panel: its switches and sliders, the language choice, the popups and links,
 * and the data export. Switch states are stored as 1 or 0 in the preferences, and a missing key
 * counts as on here. Listeners live from OnEnable to OnDisable, while Start brings the switches in
 * line with the stored values. Closing a panel always runs its animation first and hides or
 * switches in the callback. Two smaller components settle the notification permission at startup
 * and share an invitation to the game.
 */
#include "shell/settings.h"

#include <nlohmann/json.hpp>

#include "data/notice_panel.h"
#include "data/static_strings.h"
#include "engine/audio_source.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/inspect.h"
#include "engine/required_references.h"
#include "engine/tr.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "history/player_history.h"
#include "leaderboards/leaderboard_manager.h"
#include "presentation/fireworks.h"
#include "presentation/floating_message.h"
#include "services/localization.h"
#include "services/platform_services.h"
#include "shell/audio_manager.h"
#include "shell/game_manager.h"
#include "shell/panel_manager.h"
#include "shell/panel_popup.h"
#include "shell/panel_slide.h"
#include "shell/sound_controls.h"
#include "shell/warning.h"

namespace tintrix {

namespace {
constexpr float kCreditsFireworksDelay = 0.6f;

engine::PlayerPrefs& Prefs() {
  return engine::Engine::Current()->prefs();
}
// Does nothing when the scene has no live panel manager.
void Menu() {
  if (PanelManager::Instance != nullptr) PanelManager::Instance->SetCanvasState("Menu");
}
}  // namespace

void Settings::Awake() {
  gameVersion->SetComposedText([version = engine::Application::version()] {
    return engine::TrFormat("Version: {version}", fmt::arg("version", version));
  });
  // Found by search instead of being wired in the scene, so it can be null; OpenLeaderboardPanel
  // checks for that.
  leaderboardManager = engine::Engine::Current()->world().FindComponent<LeaderboardManager>();
  languageLabel->SetRawText(services::Localization::Selected().name);
}

void Settings::OnEnable() {
  // The lambdas capture this, so they must be gone before the object is; OnDisable takes care of
  // it.
  musicSlider->onValueChanged.AddListener([this](float v) { UpdateMusicVolume(v); });
  soundSlider->onValueChanged.AddListener([this](float v) { UpdateSoundVolume(v); });
  vibrationToggle->onValueChanged.AddListener([this](bool v) { UpdateVibration(v); });
}

void Settings::OnDisable() {
  // OnEnable adds a new set on each showing. Without this, one movement of a slider would be
  // handled once for each time the panel had been opened. It clears all listeners of these
  // controls, including ones added elsewhere.
  musicSlider->onValueChanged.RemoveAllListeners();
  soundSlider->onValueChanged.RemoveAllListeners();
  vibrationToggle->onValueChanged.RemoveAllListeners();
}

void Settings::Start() {
  const bool vibrate = Prefs().GetInt("Vibrations", 1) == 1;
  // The switches show what is stored; their own state follows without a second notification.
  vibrationToggle->SetIsOnWithoutNotify(vibrate);
  // The toggle was set silently, so the handler is called once by hand to apply the stored value.
  UpdateVibration(vibrate);
  const bool notify = Prefs().GetInt("Notifications", 1) == 1;
  notificationToggle->SetIsOnWithoutNotify(notify);
  // Only the look is applied. Going through UpdateNotification would play the click, write the
  // preference and possibly ask for the permission at each start.
  ApplySwitchLook(notify, handleImage, toggleIcon, toggleIconSprites, toggleBckImage, statusColor);
}

void Settings::UpdateMusicVolume(float value) {
  SetMusicVolume(value, musicImage, MusicIcons);
}

void Settings::UpdateSoundVolume(float value) {
  SetSoundVolume(value, soundImage, SoundIcons);
}

void Settings::UpdateVibration(bool value) {
  SetVibration(value, vibrationImage, vibrationIcon, vibrationIconSprites, vibrationBckImage,
               statusColor);
}

void Settings::UpdateNotification(bool value) {
  AudioManager::Play(0, "Click");
  if (value) {
    // The permission is requested only when switching on without having it. The choice is stored
    // as 1 without looking at the answer; if the permission is still missing at the next start,
    // Permissions asks again.
    if (!services::PlatformServices::HasPermission(
            services::PlatformServices::kPostNotifications)) {
      services::PlatformServices::RequestPermission(services::PlatformServices::kPostNotifications);
    }
    Prefs().SetInt("Notifications", 1);
  } else {
    Prefs().SetInt("Notifications", 0);
  }
  // Saved at once rather than left for a later write of the preferences.
  Prefs().Save();
  ApplySwitchLook(value, handleImage, toggleIcon, toggleIconSprites, toggleBckImage, statusColor);
}

void Settings::UpdateLanguage() {
  engine::Debug::Log("Language Changed");
}

void Settings::NextLanguage() {
  const auto& all = services::Localization::Available();
  const auto& current = services::Localization::Selected();
  std::size_t i = 0;
  // Finds the current language by code, then steps on and wraps: with three languages, index 2
  // leads to (2 + 1) % 3 = 0. The list must not be empty, as the modulo would divide by zero.
  while (i < all.size() && all[i].code != current.code)
    ++i;
  SelectLanguage(all[(i + 1) % all.size()].code);
}

// The code is taken by value, so it stays valid even if selecting changes the entry it was read
// from.
void Settings::SelectLanguage(std::string code) {
  services::Localization::Select(code);
  // Its own name, never translated.
  languageLabel->SetRawText(services::Localization::Selected().name);
  UpdateLanguage();
}

void Settings::OpenCredits(bool status) {
  if (status) {
    Credits->SetActive(true);
    // Over the backdrop, under the credits' text.
    if (GameManager::Instance != nullptr)
      GameManager::Instance->fireWorks->PlayFireworksBehind(*Credits, kCreditsFireworksDelay);
  } else {
    // The popup reports false once it has shrunk, and that value deactivates the object.
    // Deactivating it right away would end the animation before it could be seen.
    CreditsPanel->Disable([this](bool v) { Credits->SetActive(v); });
  }
}

void Settings::OpenAboutGame(bool status) {
  if (status) {
    AboutGame->SetActive(true);
  } else {
    // Closes in the same order as the credits: shrink first, then hide.
    AboutGamePanelPopup->Disable([this](bool v) { AboutGame->SetActive(v); });
  }
}

void Settings::OpenLeaderboardPanel(bool status) {
  // The panel is switched for either status; only the ranking load depends on it.
  if (PanelManager::Instance != nullptr) PanelManager::Instance->SetCanvasState("Leaderboard");
  if (status && leaderboardManager != nullptr) leaderboardManager->OnLevelRankingLoad();
}

void Settings::OnDisableLeaderBoardPanel() {
  // The menu comes after the slide, because switching to it turns the leaderboard's canvas off.
  LeaderboardSlider->SlideOut([](bool) { Menu(); }, SlideDirection::Right);
}

void Settings::RateUs() {
  if (!StaticStrings::RateUs.empty()) engine::Application::OpenURL(StaticStrings::RateUs);
}

void Settings::OpenPrivacyPolicy() {
  engine::Application::OpenURL(StaticStrings::PrivacyPolicy);
}

void Settings::MoreGames() {
  if (!StaticStrings::MoreGames.empty()) engine::Application::OpenURL(StaticStrings::MoreGames);
}

void Settings::SignOutUser() {
  // Only opens the prompt. The warning type tells it which action the player is being asked to
  // confirm, and nothing is signed out here.
  WarningPanel->UpdatePrompt(StaticStrings::SignOut, WarningType::SignOut);
}

void Settings::ExportMyData() {
  // The notice panel is optional: each use checks for null, and the export runs without it too.
  NoticePanel* notice = NoticePanel::Instance;
  if (PlayerHistory::Instance == nullptr) {
    if (notice != nullptr) notice->UpdatePanel(true, true, "No history to export.");
    return;
  }
  if (notice != nullptr) notice->UpdatePanel(true, false, "Exporting your data...");
  PlayerHistory::Instance->Export([](std::vector<std::string> paths, std::string error) {
    // Looked up again instead of capturing the earlier pointer, since the panel may be gone by the
    // time the export reports back. The callback captures nothing of Settings for the same reason.
    NoticePanel* n = NoticePanel::Instance;
    // An export that yields no files counts as failed even when it gives no error text.
    if (!error.empty() || paths.empty()) {
      engine::Debug::LogError("Export failed: " + error);
      if (n != nullptr)
        n->UpdatePanelComposed(
            true, true, engine::TrFormat("Export failed: {error}", fmt::arg("error", error)));
      return;
    }
    std::string list;
    // The line break goes in front of each path but the first, so two paths become "a\nb" with no
    // blank line at either end.
    for (const std::string& p : paths)
      list += (list.empty() ? "" : "\n") + p;
    engine::Clipboard::Set(list);
    engine::Debug::Log("Exported the history to " + list);
    if (n != nullptr)
      n->UpdatePanelComposed(
          true, true,
          engine::TrFormat("Your data is in:\n{files}\n(copied)", fmt::arg("files", list)));
  });
}

void Settings::DeleteUserAcount() {
  // As with signing out, the deletion itself waits for the player's answer in the prompt.
  WarningPanel->UpdatePrompt(StaticStrings::ResetData, WarningType::Delete);
}

void Settings::CloseSettingsMenu() {
  // The settings popup shrinks before the menu state closes its canvas.
  settings->Disable([](bool) { Menu(); });
}

void Settings::Inspect(nlohmann::ordered_json& out) const {
  out["version"] = gameVersion->text();
  out["language"] = services::Localization::Selected().code;
  out["credits"] = Credits->activeSelf();
  out["about"] = AboutGame->activeSelf();
}

void Settings::DescribeOperations(engine::OperationTable& ops) {
  ops.Add("UpdateMusicVolume", this, &Settings::UpdateMusicVolume);
  ops.Add("UpdateSoundVolume", this, &Settings::UpdateSoundVolume);
  ops.Add("UpdateVibration", this, &Settings::UpdateVibration);
  ops.Add("UpdateNotification", this, &Settings::UpdateNotification);
  ops.Add("UpdateLanguage", this, &Settings::UpdateLanguage);
  ops.Add("NextLanguage", this, &Settings::NextLanguage);
  ops.Add("SelectLanguage", this, &Settings::SelectLanguage);
  ops.Add("OpenCredits", this, &Settings::OpenCredits);
  ops.Add("OpenAboutGame", this, &Settings::OpenAboutGame);
  ops.Add("OpenLeaderboardPanel", this, &Settings::OpenLeaderboardPanel);
  ops.Add("OnDisableLeaderBoardPanel", this, &Settings::OnDisableLeaderBoardPanel);
  ops.Add("RateUs", this, &Settings::RateUs);
  ops.Add("OpenPrivacyPolicy", this, &Settings::OpenPrivacyPolicy);
  ops.Add("MoreGames", this, &Settings::MoreGames);
  ops.Add("SignOutUser", this, &Settings::SignOutUser);
  ops.Add("DeleteUserAcount", this, &Settings::DeleteUserAcount);
  ops.Add("ExportMyData", this, &Settings::ExportMyData);
  ops.Add("CloseSettingsMenu", this, &Settings::CloseSettingsMenu);
}

// The player's own choice, once made, is kept: only a first launch takes the permission's state.
void Permissions::Start() {
  using services::PlatformServices;
  engine::PlayerPrefs& prefs = Prefs();
  const bool granted = PlatformServices::HasPermission(PlatformServices::kPostNotifications);
  // With no stored choice, a permission already held stores 1; otherwise 0 is stored and the
  // permission is requested. Once the key exists, this branch is not taken again.
  if (!prefs.HasKey("Notifications")) {
    if (!granted) PlatformServices::RequestPermission(PlatformServices::kPostNotifications);
    prefs.SetInt("Notifications", granted ? 1 : 0);
    // The player wants notifications but the permission is missing, so it is requested again and
    // the stored choice stays. A stored 0 leads to no request.
    prefs.Save();
  } else if (prefs.GetInt("Notifications") == 1 && !granted) {
    PlatformServices::RequestPermission(PlatformServices::kPostNotifications);
  }
}

void ShareGame::Awake() {
  ComposeMessage();
}

// In the language of the moment the player shares.
void ShareGame::ComposeMessage() {
  message_ = engine::TrFormat(
      "Put your brain to the test! Try 'Tintrix Effect' and see how sharp your mind really is! "
      "Download now: {link}",
      fmt::arg("link", StaticStrings::RateUs));
}

void ShareGame::Share() {
  // Composed anew on each share, as the language may have changed since Awake.
  ComposeMessage();
  const std::string told = services::PlatformServices::Share(message_, engine::Tr("Share via"));
  // An empty result means there is nothing to tell the player. The confirmation is optional, so
  // its absence just drops the message.
  if (!told.empty() && confirmation != nullptr)
    confirmation->ShowMessage(told, engine::Color::White());
}

void ShareGame::DescribeOperations(engine::OperationTable& ops) {
  ops.Add("Share", this, &ShareGame::Share);
}

// leaderboardManager is left out on purpose of this list's role: it is not wired but searched for
// in Awake, and it may be absent.
void Settings::RequiredReferences(engine::ReferenceCheck& refs) const {
  refs.Require("toggleIcon", toggleIcon);
  refs.Require("toggleBckImage", toggleBckImage);
  refs.Require("handleImage", handleImage);
  refs.Require("notificationToggle", notificationToggle);
  refs.Require("vibrationIcon", vibrationIcon);
  refs.Require("vibrationBckImage", vibrationBckImage);
  refs.Require("vibrationImage", vibrationImage);
  refs.Require("vibrationToggle", vibrationToggle);
  refs.Require("musicImage", musicImage);
  refs.Require("musicSlider", musicSlider);
  refs.Require("soundImage", soundImage);
  refs.Require("soundSlider", soundSlider);
  refs.Require("WarningPanel", WarningPanel);
  refs.Require("settings", settings);
  refs.Require("AboutGame", AboutGame);
  refs.Require("AboutGamePanelPopup", AboutGamePanelPopup);
  refs.Require("Credits", Credits);
  refs.Require("CreditsPanel", CreditsPanel);
  refs.Require("LeaderboardSlider", LeaderboardSlider);
  refs.Require("gameVersion", gameVersion);
  refs.Require("languageLabel", languageLabel);
}

}  // namespace tintrix
