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
// Offsets run from the parent's centre with y upwards, so 800 is near the top and kButtonsY, at
// -800, near the bottom.
constexpr Vec2 kTitlePos{0, 800};
constexpr Vec2 kTitle{900, 120};
constexpr Vec2 kOverviewPos{0, 560};
constexpr Vec2 kOverview{920, 300};
constexpr float kOverviewMargin = 70;  // each side, on narrow screens
// A slide: the instruction and the word on a card, and the bubble that explains them.
constexpr float kSlideY = -150;
// The parts below are placed from the slide's centre, which is itself 150 below the panel's. The
// slide's top is at -150 + 500 = 350 on the panel, clear of the overview, whose lower edge is at
// 560 - 150 = 410.
constexpr Vec2 kSlideSize{960, 1000};
constexpr Vec2 kCardPos{0, 200};
constexpr Vec2 kCard{900, 480};
constexpr Vec2 kInstructionPos{0, 340};
constexpr Vec2 kInstruction{800, 100};
constexpr Vec2 kWordPos{0, 170};
constexpr Vec2 kWord{800, 200};
constexpr float kWordFont = 140;
constexpr Vec2 kBubblePos{0, -120};  // where it pops from, small
constexpr Vec2 kBubble{200, 80};
// Open, the bubble covers y from -360 to -60, which leaves 20 units under the card, whose lower
// edge is at 200 - 240 = -40. Changing either height means checking this gap.
constexpr Vec2 kBubbleOpenPos{0, -210};
constexpr Vec2 kBubbleOpen{880, 300};
constexpr float kBubblePadX = 40;
constexpr float kBubblePadY = 20;
// Back and next at the bottom.
constexpr float kButtonsY = -800;
// Half a button is 210 wide, so 230 leaves 20 on each side of the centre, a gap of 40 between the
// two.
constexpr float kButtonX = 230;  // either side of the centre
constexpr Vec2 kButton{420, 140};
constexpr float kNextNudge = 24;

// The pointers are read only while Slide runs, where each is copied into a label's std::string, so
// a temporary is enough.
struct SlideContent {
  const char* instruction;
  const char* word;
  engine::Color ink;
  const char* bubble;
};

// Builds one slide under the panel and returns it inactive, so whoever receives it has to activate
// it. The bubble is built at its small size, and the open place and size go to its BubblePopup.
GameObject& Slide(World& w, GameObject& panel, const std::string& name, const SlideContent& c) {
  GameObject& slide = ui::Node(w, &panel, name, {0, kSlideY}, kSlideSize);
  ui::Panel(
      w, &slide, "Card",
      {.pos = kCardPos, .size = kCard, .color = kWordBackground, .radius = style::kRadiusLarge})
      .raycastTarget = false;
  ui::Label(w, &slide, "Instruction",
            {.text = c.instruction,
             .pos = kInstructionPos,
             .size = kInstruction,
             .fontSize = style::kFontHeading,
             .bold = true});
  ui::Label(w, &slide, "Word",
            {.text = c.word,
             .pos = kWordPos,
             .size = kWord,
             .fontSize = kWordFont,
             .color = c.ink,
             .bold = true});
  Image& bubble = ui::Panel(w, &slide, "Bubble",
                            {.pos = kBubblePos,
                             .size = kBubble,
                             .color = style::kPanelRaised,
                             .radius = style::kRadiusLarge});
  // Like the card, the bubble is only for reading, so it takes no taps.
  bubble.raycastTarget = false;
  BubblePopup& pop = bubble.gameObject().AddComponent<BubblePopup>();
  pop.targetPosition = kBubbleOpenPos;
  pop.targetSize = kBubbleOpen;
  Text& say = ui::Label(w, &bubble.gameObject(), "Text", {.text = c.bubble});
  // Stretched with padding instead of given a size, so the text box follows the bubble as it
  // grows: 120 by 40 inside the small one, 800 by 260 inside the open one.
  say.transform().Stretch(kBubblePadX, kBubblePadY, kBubblePadX, kBubblePadY);
  slide.SetActive(false);
  return slide;
}

// Passes no click handler, so TextButton adds no listener; the button and its caption are handed
// to a ButtonEvent instead, which is what the tutorial manager receives.
ButtonEvent& TutorialButton(World& w, GameObject& panel, const std::string& name,
                            const std::string& label, Vec2 pos, bool primary) {
  Button& b = ui::TextButton(w, &panel, name,
                             {.caption = label,
                              .pos = pos,
                              .size = kButton,
                              .style = primary ? ui::PrimaryButton() : ui::SecondaryButton()},
                             nullptr);
  ButtonEvent& e = b.gameObject().AddComponent<ButtonEvent>();
  e.ThisButton = &b;
  // The name must match the child that TextButton creates for its caption.
  e.ButtonText = b.gameObject().Find("Label")->GetComponent<Text>();
  // Repeats the caption colours of PrimaryButton and SecondaryButton; if a style's text colour
  // changes, this has to change with it.
  e.EnableColor = primary ? style::kBackground : style::kText;
  e.DisableColor = e.EnableColor.WithAlpha(0.35f);
  e.DisableOnStart = true;
  return e;
}
}  // namespace

// Builds the whole canvas inactive and returns it for the caller to show. The manager holds plain
// pointers to the slides and buttons, which live in the same world.
GameObject& BuildTutorialCanvas(GameSceneContext& ctx) {
  World& w = ctx.world;
  const auto inks = GamePalette();
  GameObject& canvas = ui::CanvasRoot(w, "TutorialCanvas", kOverMenuSorting, false);
  GameObject& panel = ui::Fill(w, &canvas, "Panel");
  panel.AddComponent<Image>().color = style::kBackground;
  PanelSlide& slide = panel.AddComponent<PanelSlide>();
  ui::Label(w, &panel, "Title",
            {.text = "How to play",
             .pos = kTitlePos,
             .size = kTitle,
             .fontSize = style::kFontHeading,
             .bold = true});
  Text& overview = ui::Label(w, &panel, "Overview",
                             {.pos = kOverviewPos,
                              .size = kOverview,
                              .color = style::kTextMuted,
                              .align = TextAnchor::UpperCenter});
  // Replaces the fixed 920 width with the panel's width less 140, and leaves the vertical place
  // and height alone.
  ui::SpanWidth(overview.gameObject(), kOverviewMargin);
  TypewriterEffect& typer = overview.gameObject().AddComponent<TypewriterEffect>();
  // The label is built without text; its words are given to the typewriter only.
  typer.DisplayText =
      "A colour word appears in some ink. Read the instruction above it, then tap the "
      "matching colour before the time runs out.";

  TutorialManager& tutorial = panel.AddComponent<TutorialManager>();
  tutorial.tutorialPanel = &slide;
  // The first two slides show the same word in the same ink, so that only the instruction changes
  // the answer. The second bubble names the ink in words, so its text has to agree with palette
  // entry 1.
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
  tutorial.BackButton =
      &TutorialButton(w, panel, "BackButton", "Back", {-kButtonX, kButtonsY}, false);
  tutorial.NextButton =
      &TutorialButton(w, panel, "NextButton", "Next", {kButtonX, kButtonsY}, true);
  // Only the next button gets this tween.
  NextButtonTween& nudge = tutorial.NextButton->gameObject().AddComponent<NextButtonTween>();
  nudge.moveDistance = kNextNudge;
  return canvas;
}

}  // namespace scenes
