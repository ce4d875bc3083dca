// The profile canvas: avatar, name and the three personal records, and the avatar choice.
#include "accounts/user_profile.h"
#include "art/names.h"
#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "scenes/canvas_parts.h"
#include "scenes/game_scene.h"
#include "scenes/style.h"
#include "scenes/ui_kit.h"
#include "shell/game_manager.h"
#include "shell/panel_popup.h"

namespace scenes {

using namespace engine;
using namespace tintrix;

namespace {
constexpr Vec2 kBox{960, 1560};
constexpr float kAvatar = 300;
constexpr int kNameFieldLimit = 24;  // the profile itself refuses names over its maximum

Text& RecordRow(World& w, GameObject* box, const std::string& name, const std::string& caption,
                const char* icon, float y) {
  Image& row = ui::Panel(w, box, name, {0, y}, {820, 130}, style::kPanelRaised, style::kRadius);
  GameObject& r = row.gameObject();
  ui::Picture(w, &r, "Icon", {-340, 0}, {84, 84}, icon);
  ui::Label(w, &r, "Caption", caption, {-50, 0}, {460, 100}, style::kFontBody, style::kTextMuted,
            TextAnchor::MiddleLeft);
  // Right-aligned a margin inside the row, small enough for "59m : 59s" beside the caption.
  return ui::Label(w, &r, "Value", "", {225, 0}, {300, 100}, 48, style::kText,
                   TextAnchor::MiddleRight, true);
}

void BuildAvatarChoice(World& w, GameObject& canvas, UserProfile& profile) {
  GameObject* box = nullptr;
  PanelPopUp* pop = nullptr;
  GameObject& layer = PopUpLayer(w, &canvas, "AvatarSelection", {900, 900}, &box, &pop);
  ui::Label(w, box, "Title", "Choose your avatar", {0, 340}, {800, 110}, style::kFontHeading * 0.8f,
            style::kText, TextAnchor::MiddleCenter, true);
  profile.SelectionPP = &ui::Avatar(w, box, "Selection", {0, 60}, 360);
  ui::IconButton(w, box, "LeftArrow", art::kArrowLeft, {-330, 60}, 130, style::kPanelRaised,
                 [&profile] { profile.ChangeProfilePicture(false); });
  ui::IconButton(w, box, "RightArrow", art::kArrowRight, {330, 60}, 130, style::kPanelRaised,
                 [&profile] { profile.ChangeProfilePicture(true); });
  ui::TextButton(w, box, "SelectButton", "Select", {-190, -320}, {340, 130}, ui::PrimaryButton(),
                 [&profile] { profile.SetProfilePicture(); });
  ui::TextButton(w, box, "CancelButton", "Cancel", {190, -320}, {340, 130}, ui::SecondaryButton(),
                 [&profile] { profile.OnDisableAvatarSelectionPanel(); });
  profile.profilePicPanel = &layer;
  profile.AvatarSelectionPopup = pop;
  layer.SetActive(false);
}
}  // namespace

GameObject& BuildProfileCanvas(GameSceneContext& ctx) {
  World& w = ctx.world;
  GameObject* box = nullptr;
  PanelPopUp* pop = nullptr;
  GameObject& canvas = PopUpCanvas(w, "ProfileCanvas", "Profile", kBox, &box, &pop);
  // The profile keeps records for the whole scene, so it lives on an object that stays active.
  UserProfile& profile = w.CreateObject("UserProfile").AddComponent<UserProfile>();
  profile.ProfilePanelPopup = pop;
  for (const char* name : art::kAvatars)
    profile.profilePics.push_back(ui::Sprite(name));

  profile.MainProfilePic = &ui::Avatar(w, box, "Avatar", {0, 430}, kAvatar);
  ui::IconButton(w, box, "EditAvatar", art::kEdit, {120, 320}, 100, style::kAccent,
                 [&profile] { profile.StatusProfilePicPanel(true); });
  profile.UserName =
      &ui::TextField(w, box, "NameField", {-110, 170}, {600, 120}, "Your name", kNameFieldLimit);
  ui::TextButton(w, box, "SaveButton", "Save", {310, 170}, {200, 120}, ui::PrimaryButton(),
                 [&profile] { profile.UpdateProfile(); });
  ui::Label(w, box, "RecordsTitle", "Personal records", {0, 40}, {820, 80}, style::kFontBody,
            style::kTextMuted, TextAnchor::MiddleLeft, true);
  profile.BestStreak = &RecordRow(w, box, "BestStreakRow", "Best streak", art::kStatIcons[4], -80);
  profile.survivalScore =
      &RecordRow(w, box, "SurvivalRow", "Best survival score", art::kStatIcons[1], -230);
  profile.speedScore = &RecordRow(w, box, "SpeedRow", "Best speed time", art::kStatIcons[6], -380);
  profile.signInLine = &ui::Label(w, box, "SignInLine", "", {0, -510}, {820, 80}, style::kFontSmall,
                                  style::kTextMuted);
  ui::TextButton(w, box, "CloseButton", "Close", {0, -640}, {480, 130}, ui::SecondaryButton(),
                 [&profile] { profile.OnDisableProfilePanel(); });
  BuildAvatarChoice(w, canvas, profile);
  ctx.hub->userProfile = &profile;
  return canvas;
}

}  // namespace scenes
