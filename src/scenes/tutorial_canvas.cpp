// The tutorial canvas: an overview typed letter by letter, then three slides with bubbles.
#include "art/names.h"
#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "presentation/tutorial.h"
#include "presentation/typewriter_effect.h"
#include "scenes/canvas_parts.h"
#include "scenes/game_scene.h"
#include "scenes/palette.h"
#include "scenes/style.h"
#include "scenes/ui_kit.h"
#include "shell/panel_slide.h"

namespace scenes {

using namespace engine;
using namespace tintrix;

namespace {
constexpr float kSlideY = -150;
constexpr Vec2 kSlideSize{960, 1000};

struct SlideContent {
  const char* instruction;
  const char* word;
  engine::Color ink;
  const char* bubble;
};

GameObject& Slide(World& w, GameObject& panel, const std::string& name, const SlideContent& c) {
  GameObject& slide = ui::Node(w, &panel, name, {0, kSlideY}, kSlideSize);
  ui::Panel(w, &slide, "Card", {0, 200}, {900, 480}, kWordBackground, style::kRadiusLarge)
      .raycastTarget = false;
  ui::Label(w, &slide, "Instruction", c.instruction, {0, 340}, {800, 100}, style::kFontHeading,
            style::kText, TextAnchor::MiddleCenter, true);
  ui::Label(w, &slide, "Word", c.word, {0, 170}, {800, 200}, 140, c.ink, TextAnchor::MiddleCenter,
            true);
  Image& bubble = ui::Panel(w, &slide, "Bubble", {0, -120}, {200, 80}, style::kPanelRaised,
                            style::kRadiusLarge);
  bubble.raycastTarget = false;
  BubblePopup& pop = bubble.gameObject().AddComponent<BubblePopup>();
  pop.targetPosition = {0, -210};
  pop.targetSize = {880, 300};
  Text& say = ui::Label(w, &bubble.gameObject(), "Text", c.bubble, {0, 0}, {0, 0}, style::kFontBody,
                        style::kText);
  say.transform().Stretch(40, 20, 40, 20);
  slide.SetActive(false);
  return slide;
}

ButtonEvent& TutorialButton(World& w, GameObject& panel, const std::string& name,
                            const std::string& label, Vec2 pos, bool primary) {
  Button& b = ui::TextButton(w, &panel, name, label, pos, {420, 140},
                             primary ? ui::PrimaryButton() : ui::SecondaryButton(), nullptr);
  ButtonEvent& e = b.gameObject().AddComponent<ButtonEvent>();
  e.ThisButton = &b;
  e.ButtonText = b.gameObject().Find("Label")->GetComponent<Text>();
  e.EnableColor = primary ? style::kBackground : style::kText;
  e.DisableColor = e.EnableColor.WithAlpha(0.35f);
  e.DisableOnStart = true;
  return e;
}
}  // namespace

GameObject& BuildTutorialCanvas(GameSceneContext& ctx) {
  World& w = ctx.world;
  const auto inks = GamePalette();
  GameObject& canvas = ui::CanvasRoot(w, "TutorialCanvas", kOverMenuSorting, false);
  GameObject& panel = ui::Fill(w, &canvas, "Panel");
  panel.AddComponent<Image>().color = style::kBackground;
  PanelSlide& slide = panel.AddComponent<PanelSlide>();
  ui::Label(w, &panel, "Title", "How to play", {0, 800}, {900, 120}, style::kFontHeading,
            style::kText, TextAnchor::MiddleCenter, true);
  Text& overview = ui::Label(w, &panel, "Overview", "", {0, 560}, {920, 300}, style::kFontBody,
                             style::kTextMuted, TextAnchor::UpperCenter);
  ui::SpanWidth(overview.gameObject(), 70);
  TypewriterEffect& typer = overview.gameObject().AddComponent<TypewriterEffect>();
  typer.DisplayText =
      "A colour word appears in some ink. Read the instruction above it, then tap the "
      "matching colour before the time runs out.";

  TutorialManager& tutorial = panel.AddComponent<TutorialManager>();
  tutorial.tutorialPanel = &slide;
  tutorial.FirstSlide = &Slide(w, panel, "FirstSlide",
                               {"Meaning", "BLUE", inks[1].color,
                                "Meaning: tap the colour the word names. Here that is Blue."});
  tutorial.SecondSlide = &Slide(w, panel, "SecondSlide",
                                {"Color", "BLUE", inks[1].color,
                                 "Color: tap the ink the word is drawn in. Here that is Orange."});
  tutorial.ThirdSlide = &Slide(w, panel, "ThirdSlide",
                               {"Modes", "GO!", inks[3].color,
                                "Practice your way, race the clock in Speed, or last as long as "
                                "you can in Survival."});
  tutorial.BackButton = &TutorialButton(w, panel, "BackButton", "Back", {-230, -800}, false);
  tutorial.NextButton = &TutorialButton(w, panel, "NextButton", "Next", {230, -800}, true);
  NextButtonTween& nudge = tutorial.NextButton->gameObject().AddComponent<NextButtonTween>();
  nudge.moveDistance = 24;
  return canvas;
}

}  // namespace scenes
