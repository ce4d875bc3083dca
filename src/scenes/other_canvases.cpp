// The profile, settings, tutorial and leaderboard canvases.
#include "accounts/user_profile.h"
#include "engine/game_object.h"
#include "engine/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "presentation/ui_scaler.h"
#include "scenes/game_scene.h"
#include "scenes/style.h"
#include "scenes/ui_kit.h"
#include "shell/game_manager.h"
#include "shell/panel_manager.h"
#include "shell/panel_popup.h"
#include "shell/panel_slide.h"

namespace scenes {

using namespace engine;
using namespace tintrix;

namespace {
// Above the menu canvas at 0 and below the account canvas at 90, so the account panels can cover
// these canvases too.
constexpr int kOverMenuSorting = 20;

// A canvas over the menu with a box that pops in and a close button back to the menu.
GameObject& PopUpCanvas(GameSceneContext& ctx, const std::string& name, const std::string& title,
                        GameObject** boxOut, PanelPopUp** popOut) {
  World& w = ctx.world;
  GameObject& canvas = ui::CanvasRoot(w, name, kOverMenuSorting, false);
  // The overlay sits on the canvas object itself, behind the box, and tints the menu around it.
  canvas.AddComponent<Image>().color = style::kOverlay;
  Image& box = ui::Panel(w, &canvas, "Box", {0, 0}, {960, 1500}, style::kPanel, style::kRadiusLarge);
  GameObject& b = box.gameObject();
  PanelPopUp& pop = b.AddComponent<PanelPopUp>();
  pop.OriginalScale = {0.6f, 0.6f, 1};
  ui::Label(w, &b, "Title", title, {0, 640}, {800, 120}, style::kFontHeading, style::kText,
            TextAnchor::MiddleCenter, true);
  // The function returns the canvas, so the box and its pop-up component come back through
  // pointers. Either may be null if the caller has no use for it; callers that add content need
  // the box as the parent.
  if (boxOut != nullptr) *boxOut = &b;
  if (popOut != nullptr) *popOut = &pop;
  return canvas;
}
}  // namespace

GameObject& BuildProfileCanvas(GameSceneContext& ctx) {
  World& w = ctx.world;
  GameObject* box = nullptr;
  PanelPopUp* pop = nullptr;
  GameObject& canvas = PopUpCanvas(ctx, "ProfileCanvas", "Profile", &box, &pop);
  // The profile keeps records for the whole scene, so it lives on an object that stays active.
  UserProfile& profile = w.CreateObject("UserProfile").AddComponent<UserProfile>();
  // The profile lives outside the canvas, so it needs this pointer to reach the pop-up of its box.
  profile.ProfilePanelPopup = pop;
  // The three rows stand at 200, 60 and -80, a step of 140 that leaves 40 between them. Their
  // texts are what is shown until the profile writes its own.
  Text& survival = ui::Label(w, box, "SurvivalScore", "0", {0, 200}, {800, 100}, 60, style::kText);
  Text& streak = ui::Label(w, box, "BestStreak", "1", {0, 60}, {800, 100}, 60, style::kText);
  Text& speed = ui::Label(w, box, "SpeedScore", "N/A", {0, -80}, {800, 100}, 60, style::kText);
  profile.survivalScore = &survival;
  profile.BestStreak = &streak;
  profile.speedScore = &speed;
  // Closing goes through the profile component, whereas the settings canvas drives its pop-up
  // directly.
  ui::TextButton(w, box, "CloseButton", "Close", {0, -620}, {480, 130}, ui::SecondaryButton(),
                 [&profile] { profile.OnDisableProfilePanel(); });
  // Registered only after the pop-up and score labels are set, so whoever reaches the profile
  // through the hub finds it wired.
  ctx.hub->userProfile = &profile;
  return canvas;
}

GameObject& BuildSettingsCanvas(GameSceneContext& ctx) {
  World& w = ctx.world;
  GameObject* box = nullptr;
  PanelPopUp* pop = nullptr;
  GameObject& canvas = PopUpCanvas(ctx, "SettingsCanvas", "Settings", &box, &pop);
  // Copied so that the handler below holds the manager's pointer and not a reference to the
  // context.
  PanelManager* panels = ctx.panels;
  // The change to the menu is placed in the callback given to the pop-up, not made at the click
  // itself, so it waits until the pop-up calls back. The callback's bool is ignored.
  ui::TextButton(w, box, "CloseButton", "Close", {0, -620}, {480, 130}, ui::SecondaryButton(),
                 [pop, panels] { pop->Disable([panels](bool) { panels->SetCanvasState("Menu"); }); });
  return canvas;
}

GameObject& BuildTutorialCanvas(GameSceneContext& ctx) {
  World& w = ctx.world;
  GameObject& canvas = ui::CanvasRoot(w, "TutorialCanvas", kOverMenuSorting, false);
  GameObject& panel = ui::Fill(w, &canvas, "Panel");
  panel.AddComponent<Image>().color = style::kBackground;
  // The slide sits on the panel and not on the canvas, so the canvas stays put while its content
  // moves.
  PanelSlide& slide = panel.AddComponent<PanelSlide>();
  ui::Label(w, &panel, "Title", "How to play", {0, 780}, {900, 120}, style::kFontHeading,
            style::kText, TextAnchor::MiddleCenter, true);
  // Unlike the pop-up canvases, going back is left entirely to the slide component; no panel
  // manager is involved here.
  ui::TextButton(w, &panel, "BackButton", "Menu", {0, -780}, {480, 130}, ui::SecondaryButton(),
                 [&slide] { slide.BackButton(); });
  return canvas;
}

GameObject& BuildLeaderboardCanvas(GameSceneContext& ctx) {
  World& w = ctx.world;
  GameObject& canvas = ui::CanvasRoot(w, "LeaderboardCanvas", kOverMenuSorting, false);
  GameObject& panel = ui::Fill(w, &canvas, "Panel");
  panel.AddComponent<Image>().color = style::kBackground;
  PanelSlide& slide = panel.AddComponent<PanelSlide>();
  ui::Label(w, &panel, "Title", "Leaderboards", {0, 780}, {900, 120}, style::kFontHeading,
            style::kText, TextAnchor::MiddleCenter, true);
  // A fixed text in the middle of the panel, with no component attached to update it.
  ui::Label(w, &panel, "Offline", "Online boards are not connected in this build.", {0, 0},
            {900, 200}, style::kFontBody, style::kTextMuted);
  // Same position, size and handler as on the tutorial canvas, so both full-screen panels are left
  // in the same way.
  ui::TextButton(w, &panel, "BackButton", "Menu", {0, -780}, {480, 130}, ui::SecondaryButton(),
                 [&slide] { slide.BackButton(); });
  return canvas;
}

}  // namespace scenes
