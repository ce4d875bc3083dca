// The prompts over every canvas: quit / sign-out / delete confirmation, rate the game, update.
#include "ads/rate_us.h"
#include "data/notice_panel.h"
#include "data/static_strings.h"
#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "scenes/game_scene.h"
#include "scenes/style.h"
#include "scenes/ui_kit.h"
#include "shell/game_manager.h"
#include "shell/panel_popup.h"
#include "shell/warning.h"

namespace scenes {

using namespace engine;
using namespace tintrix;

namespace {
constexpr int kRateSorting = 30;
constexpr int kVersionSorting = 35;
constexpr int kPromptSorting = 40;
constexpr Vec2 kPromptBox{900, 640};

GameObject& PromptBox(World& w, GameObject& root, PanelPopUp** pop) {
  root.AddComponent<Image>().color = style::kOverlay;
  Image& box = ui::Panel(w, &root, "Box", {0, 0}, kPromptBox, style::kPanel, style::kRadiusLarge);
  PanelPopUp& p = box.gameObject().AddComponent<PanelPopUp>();
  p.OriginalScale = {0.6f, 0.6f, 1};
  *pop = &p;
  return box.gameObject();
}
}  // namespace

Prompts BuildPrompts(GameSceneContext& ctx) {
  World& w = ctx.world;

  GameObject& quit = ui::CanvasRoot(w, "QuitPrompt", kPromptSorting, false);
  PanelPopUp* quitPop = nullptr;
  GameObject& quitBox = PromptBox(w, quit, &quitPop);
  Text& prompt =
      ui::Label(w, &quitBox, "Prompt", "", {0, 130}, {800, 260}, style::kFontBody, style::kText);
  // What becomes of the player's game history, under a sign-out or deletion prompt.
  Text& notice = ui::Label(w, &quitBox, "Notice", "", {0, -70}, {800, 80}, style::kFontSmall,
                           style::kTextMuted);
  Button& yes = ui::TextButton(w, &quitBox, "YesButton", "Yes", {-200, -200}, {340, 130},
                               ui::PrimaryButton(), nullptr);
  Warning& warning = quit.AddComponent<Warning>();
  warning.Prompt = &prompt;
  warning.Notice = &notice;
  warning.Yes = &yes;
  warning.warningPanel = quitPop;
  ui::TextButton(w, &quitBox, "NoButton", "No", {200, -200}, {340, 130}, ui::SecondaryButton(),
                 [&warning] { warning.ClickedNo(); });

  GameObject& rate = ui::CanvasRoot(w, "RatePrompt", kRateSorting, false);
  PanelPopUp* ratePop = nullptr;
  GameObject& rateBox = PromptBox(w, rate, &ratePop);
  ui::Label(w, &rateBox, "Title", "Enjoying Tintrix Effect?", {0, 200}, {800, 100},
            style::kFontHeading * 0.8f, style::kText, TextAnchor::MiddleCenter, true);
  ui::Label(w, &rateBox, "Message", "A rating helps other players find the game.", {0, 70},
            {800, 120}, style::kFontBody, style::kTextMuted);
  RateUs& rateUs = rate.AddComponent<RateUs>();
  rateUs.popup = ratePop;
  ui::TextButton(w, &rateBox, "RateButton", "Rate", {-200, -200}, {340, 130}, ui::PrimaryButton(),
                 [&rateUs] { rateUs.OpenRateUs(); });
  ui::TextButton(w, &rateBox, "LaterButton", "Later", {200, -200}, {340, 130},
                 ui::SecondaryButton(), [&rateUs] { rateUs.DisableRateUs(); });

  GameObject& version = ui::CanvasRoot(w, "VersionCanvas", kVersionSorting, false);
  PanelPopUp* versionPop = nullptr;
  GameObject& versionBox = PromptBox(w, version, &versionPop);
  ui::Label(w, &versionBox, "Title", "Update available", {0, 200}, {800, 100},
            style::kFontHeading * 0.8f, style::kText, TextAnchor::MiddleCenter, true);
  ui::Label(w, &versionBox, "Message", "A new version of Tintrix Effect is out.", {0, 70},
            {800, 120}, style::kFontBody, style::kTextMuted);
  ui::TextButton(w, &versionBox, "UpdateButton", "Update", {-200, -200}, {340, 130},
                 ui::PrimaryButton(), [] {
                   if (NoticePanel::Instance != nullptr)
                     NoticePanel::Instance->TakeToUpdateAppLink();
                 });
  ui::TextButton(w, &versionBox, "LaterButton", "Later", {200, -200}, {340, 130},
                 ui::SecondaryButton(), [&version, versionPop] {
                   versionPop->Disable([&version](bool) { version.SetActive(false); });
                 });
  return {warning, rateUs, version};
}

}  // namespace scenes
