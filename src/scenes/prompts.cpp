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
// Canvases with a higher number lie over those with a lower one, so the confirmation covers the
// update prompt, and that covers the rating prompt.
constexpr int kRateSorting = 30;
constexpr int kVersionSorting = 35;
constexpr int kPromptSorting = 40;
constexpr Vec2 kPromptBox{900, 640};
constexpr Vec2 kQuestionPos{0, 130};
constexpr Vec2 kQuestion{800, 260};
constexpr Vec2 kNoticePos{0, -70};
constexpr Vec2 kNotice{800, 80};
constexpr Vec2 kTitlePos{0, 200};
constexpr Vec2 kTitle{800, 100};
constexpr float kTitleFont = style::kFontHeading * 0.8f;
constexpr Vec2 kMessagePos{0, 70};
constexpr Vec2 kMessage{800, 120};
// Every prompt's two answers: the main one on the left.
constexpr float kAnswersY = -200;
// Answers are 340 wide, so each spans 30 to 370 on its side and 60 lies between them.
constexpr float kAnswerX = 200;  // either side of the centre
constexpr Vec2 kAnswer{340, 130};
constexpr Vec2 kMainAnswerPos{-kAnswerX, kAnswersY};
constexpr Vec2 kOtherAnswerPos{kAnswerX, kAnswersY};

// Puts the overlay colour on the canvas root and adds the box with its pop-up component. The box
// is returned and the component goes out through pop, which is written without a test and so must
// not be null. Texts and answers are left to the caller.
GameObject& PromptBox(World& w, GameObject& root, PanelPopUp** pop) {
  root.AddComponent<Image>().color = style::kOverlay;
  Image& box = ui::Panel(w, &root, "Box", {.size = kPromptBox, .radius = style::kRadiusLarge});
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
  // No text yet: the one box serves several questions, so Warning is given both labels to fill.
  Text& prompt = ui::Label(w, &quitBox, "Prompt", {.pos = kQuestionPos, .size = kQuestion});
  // What becomes of the player's game history, under a sign-out or deletion prompt.
  Text& notice = ui::Label(w, &quitBox, "Notice",
                           {.pos = kNoticePos,
                            .size = kNotice,
                            .fontSize = style::kFontSmall,
                            .color = style::kTextMuted});
  // No handler here, because what Yes does depends on the question; Warning gets the button
  // through warning.Yes. The other answer is bound to ClickedNo below, whatever was asked.
  Button& yes = ui::TextButton(
      w, &quitBox, "YesButton",
      {.caption = "Yes", .pos = kMainAnswerPos, .size = kAnswer, .style = ui::PrimaryButton()},
      nullptr);
  Warning& warning = quit.AddComponent<Warning>();
  warning.Prompt = &prompt;
  warning.Notice = &notice;
  warning.Yes = &yes;
  warning.warningPanel = quitPop;
  ui::TextButton(w, &quitBox, "NoButton",
                 {.caption = "No", .pos = kOtherAnswerPos, .size = kAnswer},
                 [&warning] { warning.ClickedNo(); });

  GameObject& rate = ui::CanvasRoot(w, "RatePrompt", kRateSorting, false);
  PanelPopUp* ratePop = nullptr;
  GameObject& rateBox = PromptBox(w, rate, &ratePop);
  ui::Label(w, &rateBox, "Title",
            {.text = "Enjoying Tintrix Effect?",
             .pos = kTitlePos,
             .size = kTitle,
             .fontSize = kTitleFont,
             .bold = true});
  ui::Label(w, &rateBox, "Message",
            {.text = "A rating helps other players find the game.",
             .pos = kMessagePos,
             .size = kMessage,
             .color = style::kTextMuted});
  // Added before the two buttons, whose lambdas bind to it.
  RateUs& rateUs = rate.AddComponent<RateUs>();
  rateUs.popup = ratePop;
  ui::TextButton(
      w, &rateBox, "RateButton",
      {.caption = "Rate", .pos = kMainAnswerPos, .size = kAnswer, .style = ui::PrimaryButton()},
      [&rateUs] { rateUs.OpenRateUs(); });
  ui::TextButton(w, &rateBox, "LaterButton",
                 {.caption = "Later", .pos = kOtherAnswerPos, .size = kAnswer},
                 [&rateUs] { rateUs.DisableRateUs(); });

  GameObject& version = ui::CanvasRoot(w, "VersionCanvas", kVersionSorting, false);
  PanelPopUp* versionPop = nullptr;
  GameObject& versionBox = PromptBox(w, version, &versionPop);
  ui::Label(w, &versionBox, "Title",
            {.text = "Update available",
             .pos = kTitlePos,
             .size = kTitle,
             .fontSize = kTitleFont,
             .bold = true});
  ui::Label(w, &versionBox, "Message",
            {.text = "A new version of Tintrix Effect is out.",
             .pos = kMessagePos,
             .size = kMessage,
             .color = style::kTextMuted});
  ui::TextButton(
      w, &versionBox, "UpdateButton",
      {.caption = "Update", .pos = kMainAnswerPos, .size = kAnswer, .style = ui::PrimaryButton()},
      [] {
        // Looked up at the tap, not when the prompt is built, since the notice panel comes from
        // its own builder. Without one the tap does nothing.
        if (NoticePanel::Instance != nullptr) NoticePanel::Instance->TakeToUpdateAppLink();
      });
  // version is a reference, so capturing it by reference binds to the object itself. versionPop is
  // a local pointer and has to be copied, or the lambda would read it after this function has
  // returned.
  ui::TextButton(w, &versionBox, "LaterButton",
                 {.caption = "Later", .pos = kOtherAnswerPos, .size = kAnswer},
                 [&version, versionPop] {
                   // The canvas is switched off in the callback, not at once, so that the box is
                   // not taken away before Disable calls back. The callback's flag is not used.
                   versionPop->Disable([&version](bool) { version.SetActive(false); });
                 });
  // The update prompt has no component of its own, so its canvas object is returned for the caller
  // to show.
  return {warning, rateUs, version};
}

}  // namespace scenes
