/*
 * Shows the player's name, avatar, scores and sign-in line, and saves edits to them. Browsing
 * avatars changes only the index held here; UpdateProfile checks the typed name and sends both to
 * DBManager, after which the boards are submitted and the fields refreshed. Name and avatar are
 * displayed from GameManager's player data, while scores come straight from DBManager. The small
 * Stats component at the end fills one row with a label, a value and an icon.
 */
#include "accounts/user_profile.h"

#include <nlohmann/json.hpp>

#include "accounts/login_manager.h"
#include "data/db_manager.h"
#include "data/notice_panel.h"
#include "engine/game_object.h"
#include "engine/inspect.h"
#include "engine/required_references.h"
#include "engine/tr.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/utf.h"
#include "leaderboards/leaderboard_manager.h"
#include "shell/game_manager.h"
#include "shell/panel_manager.h"
#include "shell/panel_popup.h"

namespace tintrix {

namespace {
// Highest index reachable by browsing, which therefore runs through 14 positions, 0 to 13.
constexpr int kLastAvatar = 13;

void Notice(bool panel, bool closeB, const std::string& text) {
  if (NoticePanel::Instance != nullptr) NoticePanel::Instance->UpdatePanel(panel, closeB, text);
}

LeaderboardManager* Boards() {
  return GameManager::Instance ? GameManager::Instance->leaderboardManager : nullptr;
}

// Null while there is no GameManager; callers then keep the avatar index they already have.
std::shared_ptr<MyPlayerData> View() {
  return GameManager::Instance ? GameManager::Instance->myPlayerData : nullptr;
}
}  // namespace

void UserProfile::Awake() {
  // The subscription lasts as long as the handle in panelListener_, which OnDisable resets.
  panelListener_ = PanelManager::currentPanel.Add([this](PanelTypes p) { ListenCurrentPanel(p); });
}

void UserProfile::Start() {
  UpdateFields();
}

// Removed when hidden and not added again when shown again, as the profile has always done;
// the profile refreshes on the hub's calls and its own start instead.
void UserProfile::OnDisable() {
  panelListener_.Reset();
}

// An index outside the list gives null, so the image gets no texture and the list is never read
// out of bounds.
const engine::Sprite* UserProfile::Avatar(int index) const {
  if (index < 0 || index >= static_cast<int>(profilePics.size())) return nullptr;
  return profilePics[static_cast<std::size_t>(index)];
}

// The new value replaces the old one without comparing them, so a caller that wants to keep a best
// score must compare first. Speed and survival scores are also submitted to their own board; a
// best streak is only recorded.
void UserProfile::UpdateUserStats(int statsValue, UserStatsKey key) {
  DBManager* db = DBManager::Instance;
  if (db == nullptr) return;
  switch (key) {
    case UserStatsKey::SpeedScore:
      db->SpeedScore = statsValue;
      if (auto* boards = Boards()) boards->Submit(true, false);
      break;
    case UserStatsKey::SurvivalScore:
      db->SurvivalScore = statsValue;
      if (auto* boards = Boards()) boards->Submit(false, true);
      break;
    case UserStatsKey::BestStreak:
      db->BestStreak = statsValue;
      break;
  }
  // The changed field was written to the record above, so passing every field back saves the new
  // value along with the untouched ones.
  db->UpdatePlayerData(db->userId, db->profilePictureIndex, db->userName, db->SurvivalScore,
                       db->BestStreak, db->SpeedScore);
  UpdateStatsUI();
}

// Name and avatar are reloaded from the player data, so a name being typed or an avatar being
// browsed but not yet saved is lost. Without player data both stay, and the rest is still
// refreshed.
void UserProfile::UpdateFields() {
  auto view = View();
  if (view != nullptr) {
    UserName->SetTextWithoutNotify(view->GetPlayerName());
    profilePicIndex_ = view->GetProfileIndex();
  }
  const engine::Sprite* pic = Avatar(profilePicIndex_);
  for (engine::RawImage* image : {MainProfilePic, MenuProfilePic, MenuButtonProfilePic})
    image->texture = pic;
  UpdateStatsUI();
  UpdateSignInLine();
  Notice(false, false, "Successful..");
}

void UserProfile::UpdateSignInLine() {
  signInLine->SetComposedText(LoginManager::SignInDescription);
}

void UserProfile::UpdateStatsUI() {
  if (DBManager* db = DBManager::Instance) {
    OnStatsUpdated(db->SurvivalScore, db->SpeedScore, db->BestStreak);
  }
}

void UserProfile::OnStatsUpdated(int survive, int speed, int best) {
  survivalScore->SetRawText(std::to_string(survive));
  BestStreak->SetRawText(std::to_string(best));
  // Values up to 86,399 are formatted as a time; 86,400 and above show "N/A".
  if (speed <= 86399) {
    speedScore->SetRawText(GameManager::FormatTime(speed, true));
  } else {
    speedScore->SetText("N/A");
  }
}

void UserProfile::StatusProfilePicPanel(bool value) {
  profilePicPanel->SetActive(value);
  // Opening or closing the picker through this method returns the selection to the player's
  // current avatar. SetProfilePicture closes it by way of the popup instead, which keeps the
  // chosen index for UpdateProfile.
  if (auto view = View()) profilePicIndex_ = view->GetProfileIndex();
  SelectionPP->texture = Avatar(profilePicIndex_);
}

// Browsing wraps at both ends: right from 13 goes to 0 and left from 0 goes to 13. The comparisons
// also bring a stray index back into range, so right from 20 gives 0.
void UserProfile::ChangeProfilePicture(bool right) {
  if (right) {
    profilePicIndex_ = profilePicIndex_ >= kLastAvatar ? 0 : profilePicIndex_ + 1;
  } else {
    profilePicIndex_ = profilePicIndex_ <= 0 ? kLastAvatar : profilePicIndex_ - 1;
  }
  SelectionPP->texture = Avatar(profilePicIndex_);
}

// This is a preview on the profile panel only. The menu pictures and the record change when
// UpdateProfile saves.
void UserProfile::SetProfilePicture() {
  MainProfilePic->texture = Avatar(profilePicIndex_);
  OnDisableAvatarSelectionPanel();
}

void UserProfile::UpdateProfile() {
  const std::string name = UserName->text();
  if (engine::IsNullOrWhiteSpace(name)) {
    Notice(true, true, "Username cannot be empty.");
    return;
  }
  // The length rule is for names the player types: a generated name left as it is stays valid.
  const DBManager* db = DBManager::Instance;
  // Without a record holder the name counts as changed, so the length limit applies.
  const bool unchanged = db != nullptr && name == db->userName;
  // Length is counted in UTF-16 units, so a character outside the basic plane, such as most emoji,
  // counts as two. A name of exactly the maximum length is accepted.
  if (!unchanged && engine::Utf16Length(name) > userNameMaxLength) {
    if (NoticePanel::Instance != nullptr) {
      // The English wording is one for every count; other languages take their plural forms.
      NoticePanel::Instance->UpdatePanelComposed(
          true, true,
          engine::TrPluralFormat("Username cannot be more than {count} characters.",
                                 "Username cannot be more than {count} characters.",
                                 userNameMaxLength, fmt::arg("count", userNameMaxLength)));
    }
    return;
  }
  Notice(true, false, "Updating User Profile...");
  SaveProfileChanges(profilePicIndex_, name);
}

// The record is updated before the boards are submitted and the fields refreshed, because
// UpdateFields shows what the player data holds and not the arguments given here.
void UserProfile::SaveProfileChanges(int ppIndex, const std::string& userN) {
  if (DBManager* db = DBManager::Instance) {
    db->UpdatePlayerData(db->userId, ppIndex, userN, db->SurvivalScore, db->BestStreak,
                         db->SpeedScore);
  }
  if (auto* boards = Boards()) boards->Submit(true, true);
  UpdateFields();
}

void UserProfile::ResetLeaderboardEntry() {
  if (auto* boards = Boards()) boards->DeleteEntry();
}

void UserProfile::ReadUserProfileData() {
  Notice(true, false, "Fetching User Data...");
}

void UserProfile::OnDisableProfilePanel() {
  // The switch to the menu waits for the popup to report that it has closed; hiding the avatar
  // panel works the same way below.
  ProfilePanelPopup->Disable([this](bool v) { OnPanelDisabled(v); });
}

void UserProfile::OnDisableAvatarSelectionPanel() {
  AvatarSelectionPopup->Disable([this](bool v) { OnAvatarPanelDisabled(v); });
}

void UserProfile::ListenCurrentPanel(PanelTypes panel) {
  if (panel == PanelTypes::Profile) UpdateFields();
}

void UserProfile::OnAvatarPanelDisabled(bool) {
  profilePicPanel->SetActive(false);
}

void UserProfile::OnPanelDisabled(bool) {
  if (PanelManager::Instance != nullptr) PanelManager::Instance->SetCanvasState("Menu");
}

// Missing references come out as empty strings, so the state can be inspected before the panel is
// fully wired.
void UserProfile::Inspect(nlohmann::ordered_json& out) const {
  out["profilePicIndex"] = profilePicIndex_;
  out["userNameMaxLength"] = userNameMaxLength;
  out["name"] = UserName ? UserName->text() : "";
  out["survivalScore"] = survivalScore ? survivalScore->text() : "";
  out["BestStreak"] = BestStreak ? BestStreak->text() : "";
  out["speedScore"] = speedScore ? speedScore->text() : "";
  out["avatar"] = MainProfilePic && MainProfilePic->texture ? MainProfilePic->texture->name : "";
  out["signInLine"] = signInLine ? signInLine->text() : "";
}

void UserProfile::DescribeOperations(engine::OperationTable& ops) {
  ops.Add("UpdateUserStats", this, &UserProfile::UpdateUserStats);
  ops.Add("UpdateFields", this, &UserProfile::UpdateFields);
  ops.Add("StatusProfilePicPanel", this, &UserProfile::StatusProfilePicPanel);
  ops.Add("ChangeProfilePicture", this, &UserProfile::ChangeProfilePicture);
  ops.Add("SetProfilePicture", this, &UserProfile::SetProfilePicture);
  ops.Add("UpdateProfile", this, &UserProfile::UpdateProfile);
  ops.Add("ReadUserProfileData", this, &UserProfile::ReadUserProfileData);
  ops.Add("OnDisableProfilePanel", this, &UserProfile::OnDisableProfilePanel);
  ops.Add("OnDisableAvatarSelectionPanel", this, &UserProfile::OnDisableAvatarSelectionPanel);
}

void Stats::UpdateStatsData(const std::string& type, const std::string& value,
                            const engine::Sprite* icon) {
  Stats_Type->SetText(type);
  Stats_Value->SetRawText(value);
  // The sprite has to be set first, since the native size is taken from it.
  Stats_Icon->sprite = icon;
  Stats_Icon->SetNativeSize();
}

void Stats::Inspect(nlohmann::ordered_json& out) const {
  out["type"] = Stats_Type->text();
  out["value"] = Stats_Value->text();
  out["icon"] = Stats_Icon->sprite ? Stats_Icon->sprite->name : "";
}

// UpdateFields and the picker methods use these without null tests, so a missing one would fail at
// the first refresh or click.
void UserProfile::RequiredReferences(engine::ReferenceCheck& refs) const {
  refs.Require("profilePicPanel", profilePicPanel);
  refs.Require("UserName", UserName);
  refs.Require("MenuProfilePic", MenuProfilePic);
  refs.Require("MenuButtonProfilePic", MenuButtonProfilePic);
  refs.Require("MainProfilePic", MainProfilePic);
  refs.Require("SelectionPP", SelectionPP);
  refs.Require("ProfilePanelPopup", ProfilePanelPopup);
  refs.Require("AvatarSelectionPopup", AvatarSelectionPopup);
  refs.Require("survivalScore", survivalScore);
  refs.Require("BestStreak", BestStreak);
  refs.Require("speedScore", speedScore);
  refs.Require("signInLine", signInLine);
}

void Stats::RequiredReferences(engine::ReferenceCheck& refs) const {
  refs.Require("Stats_Type", Stats_Type);
  refs.Require("Stats_Value", Stats_Value);
  refs.Require("Stats_Icon", Stats_Icon);
}

}  // namespace tintrix
